#pragma once

#include "mail/MailAddress.h"
#include "model/FolderMap.h"
#include "model/MailboxKind.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace solvane {

struct IMAPFetch;
class JsonText;

// The list-level record of one message, shared by sessions, store, screens, the MCP server and
// the new-mail alert. `id()` (the message key) identifies it everywhere; equality covers every
// field.
struct MessageSummary {
    QUuid accountID;
    QString folder;            // the folder's name exactly as the server listed it
    MailboxKind kind = MailboxKind::inbox;
    quint32 uidValidity = 0;
    quint32 uid = 0;           // never 0 in a built summary
    std::optional<QString> messageID;
    std::optional<MailAddress> from;
    QList<MailAddress> to;
    QList<MailAddress> cc;
    QList<MailAddress> replyTo;
    QString subject;
    QDateTime date;            // UTC; distantPast() when the message carried no usable date
    bool isSeen = false;
    bool isFlagged = false;
    bool isAnswered = false;
    bool hasAttachments = false;
    qint64 size = 0;
    std::optional<QString> snippet;
    std::optional<QString> inReplyTo;
    QStringList references;
    std::optional<bool> isBulk;               // absent in old cache records: read as false
    std::optional<QString> listUnsubscribe;
    std::optional<bool> oneClickUnsubscribe;  // absent in old cache records: read as false
    std::optional<QString> signInCode;

    // Builds the summary of one fetched message; nothing when the fetch carries UID 0.
    static std::optional<MessageSummary> fromFetch(const IMAPFetch &fetch, const QUuid &accountID,
                                                   const QString &folder, MailboxKind kind,
                                                   quint32 uidValidity);

    // The message key: upper-case account UUID | folder | uidValidity | uid.
    QString id() const;
    static QString key(const QUuid &accountID, const QString &folder, quint32 uidValidity,
                       quint32 uid);
    // The subject trimmed of white space and line breaks; "(no subject)" when nothing is left.
    QString displaySubject() const;
    // Sent mail shows its first recipient; everything else its sender (which may be absent).
    std::optional<MailAddress> correspondent() const;

    // The cache form: optional fields left out when absent; the other sixteen keys required.
    QJsonObject toJson() const;
    static std::optional<MessageSummary> fromJson(const QJsonValue &value);
    // The same into a default-constructed `out`, for filling a list in place without moving
    // each summary twice; false where the other gives nothing (`out` then holds a part).
    static bool fromJson(const QJsonValue &value, MessageSummary &out);
    // The same straight from the object at `text`'s position. False also where the text is
    // not in the plain form JsonText reads: the caller then leaves it to the document reader.
    static bool fromJsonText(JsonText &text, MessageSummary &out);

    // Earlier than any real message, so undated mail sorts last in newest-first lists.
    static QDateTime distantPast();

    bool operator==(const MessageSummary &) const = default;
};

size_t qHash(const MessageSummary &summary, size_t seed = 0) noexcept;

} // namespace solvane
