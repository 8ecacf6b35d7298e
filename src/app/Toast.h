#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration>

#include <functional>
#include <optional>
#include <utility>

namespace solvane {

// The one short message at the bottom of the main window, with at most one action button and
// an optional countdown ring. Two toasts are the same toast exactly when their ids match, so a
// dismissal timer recognises its own toast whatever else changed.
struct Toast
{
    Q_GADGET
    QML_VALUE_TYPE(toast)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString actionTitle READ actionTitleText)
    Q_PROPERTY(bool hasAction READ hasAction)
    Q_PROPERTY(bool hasCountdown READ hasCountdown)
    Q_PROPERTY(QDateTime countdownStart READ countdownStart)
    Q_PROPERTY(QDateTime countdownEnd READ countdownEnd)

public:
    using Countdown = std::pair<QDateTime, QDateTime>;

    QUuid id = QUuid::createUuid();
    QString message;
    std::optional<QString> actionTitle;
    std::function<void()> action;
    std::optional<Countdown> countdown;

    // A fresh toast with a text and nothing else: what every action result shows.
    static Toast text(const QString &message);

    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    QString actionTitleText() const { return actionTitle.value_or(QString()); }
    bool hasAction() const { return actionTitle.has_value() && bool(action); }
    bool hasCountdown() const { return countdown.has_value(); }
    QDateTime countdownStart() const { return countdown ? countdown->first : QDateTime(); }
    QDateTime countdownEnd() const { return countdown ? countdown->second : QDateTime(); }

    bool operator==(const Toast &other) const { return id == other.id; }
};

} // namespace solvane
