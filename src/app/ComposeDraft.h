#pragma once

#include "model/MessageSummary.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQmlIntegration>

#include <optional>

namespace solvane {

// A message being written: what the compose card edits. The body carries the account's text
// signature block ("-- " line and signature) when one was placed; `signature` remembers that
// exact block so a change of sending account can find and swap it.
struct ComposeDraft
{
    Q_GADGET
    QML_VALUE_TYPE(composeDraft)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QString accountID READ accountIDText)
    Q_PROPERTY(QString to MEMBER to)
    Q_PROPERTY(QString cc MEMBER cc)
    Q_PROPERTY(QString bcc MEMBER bcc)
    Q_PROPERTY(QString subject MEMBER subject)
    Q_PROPERTY(QString body MEMBER body)
    Q_PROPERTY(bool showsCopies MEMBER showsCopies)
    Q_PROPERTY(bool handSignature MEMBER handSignature)
    Q_PROPERTY(bool hasOriginal READ hasOriginal)
    Q_PROPERTY(QString sendError READ sendErrorText)

public:
    // `newMessage` is the kind named "new" everywhere else: a C++ keyword.
    enum class Kind { newMessage, reply, forward };
    Q_ENUM(Kind)

    QUuid id = QUuid::createUuid();
    Kind kind = Kind::newMessage;
    std::optional<QUuid> accountID;
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    QString body;
    bool showsCopies = false;
    std::optional<MessageSummary> original;
    std::optional<QString> inReplyTo;
    QStringList references;
    std::optional<QString> signature;
    bool handSignature = false;
    std::optional<QString> sendError;

    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    QString accountIDText() const
    {
        return accountID ? accountID->toString(QUuid::WithoutBraces) : QString();
    }
    bool hasOriginal() const { return original.has_value(); }
    QString sendErrorText() const { return sendError.value_or(QString()); }

    bool operator==(const ComposeDraft &) const = default;
};

} // namespace solvane
