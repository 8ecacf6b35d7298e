/*
 * Works out from a draft and the stored accounts who a message goes out from, whether its
 * recipients can be used and what it will contain. The functions keep no state between calls.
 * Before sending, checkRecipients has to come first, because outgoingMessage copies the parsed
 * lists without testing them again.
 */
#include "screens/compose/ComposeRules.h"

#include <QImage>

namespace solvane::compose {

std::optional<Account> cardAccount(const QList<Account> &accounts, const ComposeDraft &draft)
{
    if (!draft.accountID)
        return accounts.isEmpty() ? std::nullopt : std::optional<Account>(accounts.first());
    for (const Account &account : accounts) {
        if (account.id == *draft.accountID)
            return account;
    }
    return std::nullopt;
}

bool accountMissing(const QList<Account> &accounts, const ComposeDraft &draft)
{
    // A draft that names no account is not missing one, even when the list is empty.
    return draft.accountID && !cardAccount(accounts, draft);
}

QString fromText(const std::optional<Account> &account)
{
    if (!account)
        return {};
    const QString name = account->senderName.isEmpty() ? account->email : account->senderName;
    return name + QStringLiteral(" <") + account->email + QLatin1Char('>');
}

QString title(ComposeDraft::Kind kind)
{
    switch (kind) {
    case ComposeDraft::Kind::newMessage: return QStringLiteral("New Message");
    case ComposeDraft::Kind::reply: return QStringLiteral("Reply");
    case ComposeDraft::Kind::forward: return QStringLiteral("Forward");
    }
    // Reached only by a value outside the enum. Having no default label lets the compiler warn
    // when a kind is added.
    return {};
}

QString placementText(const QString &body)
{
    // The marker must fill a whole line, trailing space included: "Hi\n-- \nAnn" matches, "Hi --
    // Ann" does not, nor does a marker with no line break after it.
    if (body.contains(QStringLiteral("\n-- \n")) || body.startsWith(QStringLiteral("-- \n")))
        return QStringLiteral("Signed by hand, above your signature");
    return QStringLiteral("Signed by hand, under your message");
}

bool isEmailAddress(const QString &address)
{
    static const QString special = QStringLiteral("<>()[],;:");
    int ats = 0;
    qsizetype at = -1;
    bool quoted = false;
    // Line breaks count as space here, so none can reach the mail server inside an address, quoted
    // or not.
    const auto unsafe = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    for (qsizetype i = 0; i < address.size(); ++i) {
        const QChar c = address.at(i);
        if (unsafe(c))
            return false;
        // Quotes are only meaningful around the local part, before the "@".
        if (c == QLatin1Char('"') && ats == 0) {
            quoted = !quoted;
            continue;
        }
        // Quoted characters skip the tests below: in "a@b"@c.org, quotes included, only the second
        // "@" is counted, at index 5. Stepping over the character after a backslash keeps an
        // escaped quote from ending the quotes.
        if (quoted) {
            // A backslash only shields a quote or a backslash from ending the quotes; the
            // character it escapes still goes into RCPT TO as it stands, so it must be as
            // safe as any other.
            if (c == QLatin1Char('\\') && (++i == address.size() || unsafe(address.at(i))))
                return false;
            continue;
        }
        // A quote gets this far only after the "@", where it is refused.
        if (special.contains(c) || c == QLatin1Char('"') || c == QLatin1Char('\\'))
            return false;
        if (c == QLatin1Char('@')) {
            ++ats;
            at = i;
        }
    }
    // An unclosed quote fails, and so does an empty side: "@b" has its "@" at 0, and "a@" has it
    // at the last index. An empty text fails for having no "@".
    return !quoted && ats == 1 && at > 0 && at < address.size() - 1;
}

RecipientCheck checkRecipients(const QString &to, const QString &cc, const QString &bcc)
{
    RecipientCheck check;
    check.to = parseAddressList(to);
    check.cc = parseAddressList(cc);
    check.bcc = parseAddressList(bcc);
    // Joined so that one recipient in any field is enough, Bcc alone included, and so that the
    // first bad address is reported in the order To, Cc, Bcc.
    const QList<MailAddress> all = check.to + check.cc + check.bcc;
    if (all.isEmpty()) {
        check.error = QStringLiteral("Add someone to send it to.");
        check.focusTo = true;
        return check;
    }
    for (const MailAddress &recipient : all) {
        if (!isEmailAddress(recipient.email)) {
            check.error = QStringLiteral("“") + recipient.email + QStringLiteral("” isn't an email address.");
            // The focus flag stays false, as the bad address may be in any of the three fields.
            return check;
        }
    }
    return check;
}

OutgoingMessage outgoingMessage(const ComposeDraft &draft, const Account &account,
                                const RecipientCheck &recipients)
{
    OutgoingMessage message;
    // An empty sender name becomes no name at all rather than an empty one.
    message.from = MailAddress{account.senderName.isEmpty() ? std::nullopt
                                                            : std::optional<QString>(account.senderName),
                               account.email};
    message.to = recipients.to;
    message.cc = recipients.cc;
    message.bcc = recipients.bcc;
    message.subject = draft.subject;
    message.body = draft.body;
    message.inReplyTo = draft.inReplyTo;
    message.references = draft.references;
    // An image that does not decode would reach the recipient as a broken picture.
    if (draft.handSignature && account.handSignature
        && !QImage::fromData(account.handSignature->png, "PNG").isNull()) {
        message.handSignature = account.handSignature;
        message.handSignatureName = account.senderName.isEmpty() ? account.email : account.senderName;
    }
    return message;
}

} // namespace solvane::compose
