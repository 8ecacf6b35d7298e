/*
 * Turns one fetched message into its list-level summary. fromFetch refuses a fetch with UID 0,
 * parses the raw header once and passes the parsed list to small helpers for identifiers,
 * addresses and the bulk-mail verdict. Flags, size and the preferred date come from the fetch
 * itself. Nothing is kept between calls, and the snippet is left absent.
 */
#include "model/MessageSummary.h"

#include "mail/IMAPFetch.h"
#include "mail/MIMEDecoding.h"
#include "mail/MIMEHeaders.h"
#include "mail/MailDate.h"
#include "model/SmartInbox.h"

namespace solvane {
namespace {

// Takes the first identifier when a header lists several; the result is absent, not an empty
// string, when there is none.
std::optional<QString> firstID(QStringView name, const HeaderList &headers)
{
    const QStringList ids = headerMessageIDs(name, headers);
    return ids.isEmpty() ? std::nullopt : std::optional<QString>(ids.first());
}

QList<MailAddress> addresses(QStringView name, const HeaderList &headers)
{
    const auto value = headerValue(name, headers);
    return value ? parseAddressList(*value) : QList<MailAddress>();
}

// List mail by its headers: any list header at all, a Precedence of bulk, list or junk, or an
// Auto-Submitted value other than "no" (RFC 3834: "no" marks mail a person sent).
bool bulkMail(const HeaderList &headers)
{
    if (headerValue(u"list-unsubscribe", headers) || headerValue(u"list-id", headers))
        return true;
    // A Precedence with none of the three words, such as "first-class", settles nothing: the
    // Auto-Submitted check below still runs.
    if (const auto precedence = headerValue(u"precedence", headers)) {
        const QString p = precedence->toLower();
        if (p.contains(QLatin1String("bulk")) || p.contains(QLatin1String("list"))
            || p.contains(QLatin1String("junk")))
            return true;
    }
    // Tested as a prefix, so "no; note=x" also counts as sent by a person.
    if (const auto submitted = headerValue(u"auto-submitted", headers))
        return !submitted->toLower().startsWith(QLatin1String("no"));
    return false;
}

} // namespace

std::optional<MessageSummary> MessageSummary::fromFetch(const IMAPFetch &fetch,
                                                        const QUuid &accountID,
                                                        const QString &folder, MailboxKind kind,
                                                        quint32 uidValidity)
{
    if (fetch.uid == 0)
        return std::nullopt;
    // A missing header is parsed as an empty one, so the summary is still built from the fetch's
    // UID, flags and size.
    const HeaderList headers = parseHeaders(fetch.header.value_or(QByteArray()));

    MessageSummary s;
    s.accountID = accountID;
    s.folder = folder;
    s.kind = kind;
    s.uidValidity = uidValidity;
    s.uid = fetch.uid;
    // Only the top-level type counts: a multipart/alternative message is recorded as having no
    // attachments.
    s.hasAttachments = parseHeaderParameters(headerValue(u"content-type", headers)).value
        == QLatin1String("multipart/mixed");
    s.messageID = firstID(u"message-id", headers);
    if (const QList<MailAddress> from = addresses(u"from", headers); !from.isEmpty())
        s.from = from.first();
    s.to = addresses(u"to", headers);
    s.cc = addresses(u"cc", headers);
    s.replyTo = addresses(u"reply-to", headers);
    if (const auto subject = headerValue(u"subject", headers))
        s.subject = decodeEncodedWords(*subject);

    // The fetch's own date wins; the Date header is parsed only when that is missing. An invalid
    // date from either source ends as distantPast().
    std::optional<QDateTime> date = fetch.internalDate;
    if (!date) {
        if (const auto header = headerValue(u"date", headers))
            date = parseMailDate(*header);
    }
    s.date = date && date->isValid() ? date->toUTC() : distantPast();

    s.isSeen = fetch.flags.contains(QLatin1String("\\seen"));
    s.isFlagged = fetch.flags.contains(QLatin1String("\\flagged"));
    s.isAnswered = fetch.flags.contains(QLatin1String("\\answered"));
    s.size = fetch.size;
    s.inReplyTo = firstID(u"in-reply-to", headers);
    s.references = headerMessageIDs(u"references", headers);
    s.listUnsubscribe = headerValue(u"list-unsubscribe", headers);
    s.isBulk = bulkMail(headers);
    const auto post = headerValue(u"list-unsubscribe-post", headers);
    s.oneClickUnsubscribe = post && post->toLower().contains(QLatin1String("one-click"));
    // The code is sought in the decoded subject, so this must come after the subject step.
    if (kind == MailboxKind::inbox)
        s.signInCode = extractSignInCode(s.subject);
    return s;
}

} // namespace solvane
