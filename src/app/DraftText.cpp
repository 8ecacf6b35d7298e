// The texts a draft starts with: recipients, "Re:"/"Fwd:" subjects, the quoted reply with its
// attribution line, the forwarded header and the signature block. Recipients see all of it.
#include "app/AppModel.h"

#include "app/HorizontalSpace.h"
#include "app/LocalDateFormat.h"
#include "mail/HTMLText.h"

#include <QRegularExpression>

namespace solvane {

namespace {

// Only the first 400 lines of a quoted text are kept; later ones are dropped with no mark in the
// draft.
constexpr int quotedLineLimit = 400;
// replyBody writes this marker and placeSignature searches for it, so both must use the same text:
// the signature goes in front of the quote it opens.
const QString attributionMarker = QStringLiteral("\n\nOn ");
// Must stay a prefix of what forwardBody writes, a blank line and then its header line, or
// placeSignature would put the signature after the forwarded text.
const QString forwardMarker = QStringLiteral("\n\n---------- Forwarded message");

// "Name <address>". A name holding any RFC 5322 special is sent as a quoted string (quotes and
// backslashes escaped): "Ann (sales" bare would open a comment and swallow the next recipient
// when the To line is parsed again.
QString recipientText(const MailAddress &address)
{
    if (!address.name || address.name->isEmpty())
        return address.email;
    QString name = *address.name;
    static const QRegularExpression special(QStringLiteral(R"([()<>\[\]:;@\\,."])"));
    if (name.contains(special)) {
        // Backslashes go first: done after the quotes, this step would double the ones just added.
        // The name Ann "Bo" Lee ends up as "Ann \"Bo\" Lee".
        name.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        name = u'"' + name + u'"';
    }
    return name + QStringLiteral(" <") + address.email + u'>';
}

QString recipientList(const QList<MailAddress> &addresses)
{
    QStringList parts;
    for (const MailAddress &address : addresses)
        parts.append(recipientText(address));
    return parts.join(QStringLiteral(", "));
}

// Loaded plain text unless it is only white space, else the converted HTML; without a loaded
// message the snippet.
QString textToQuote(const MessageSummary &message, const std::optional<ParsedMessage> &loaded)
{
    if (!loaded)
        return message.snippet.value_or(QString());
    if (loaded->text && !loaded->text->trimmed().isEmpty())
        return *loaded->text;
    if (loaded->html)
        return htmlToText(*loaded->html);
    return {};
}

QString quoted(const QString &text)
{
    QStringList lines = text.split(u'\n');
    if (lines.size() > quotedLineLimit)
        lines.resize(quotedLineLimit);
    for (QString &line : lines)
        line.prepend(QStringLiteral("> "));
    return lines.join(u'\n');
}

QString trimmedLineBreaks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
    while (start < end && isBreak(text.at(start)))
        ++start;
    while (end > start && isBreak(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString prefixedSubject(const QString &prefix, const QString &subject)
{
    const QString trimmed = trimHorizontalSpace(subject);
    // The comparison ignores case and keeps the spelling it finds: "re: Lunch" stays as it is,
    // "Lunch" becomes "Re: Lunch", and an empty subject gives "Re: " with a trailing space.
    if (trimmed.toLower().startsWith(prefix.toLower()))
        return trimmed;
    return prefix + u' ' + trimmed;
}

std::optional<QString> signatureBlock(const std::optional<QString> &signature)
{
    const QString trimmed = signature.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return QStringLiteral("-- \n") + trimmed;
}

void insertSignatureBlock(const std::optional<QString> &signature, ComposeDraft &draft)
{
    const auto block = signatureBlock(signature);
    if (!block)
        return;
    // The block goes in front of the body and opens with a blank line. A reply body starts with a
    // blank line too, so placeSignature can later find this block whole and swap it.
    draft.body = QStringLiteral("\n\n") + *block + draft.body;
    draft.signature = block;
}

ComposeDraft AppModel::replyBody(const MessageSummary &message,
                                 const std::optional<ParsedMessage> &loaded, bool all,
                                 const QList<Account> &accounts)
{
    QSet<QString> own;
    for (const Account &account : accounts)
        own.insert(account.email.toLower());

    QList<MailAddress> primary;
    // A reply to a sent message goes to the people it was sent to, not back to its sender.
    // Otherwise replyTo wins over from; with neither, the To line stays empty.
    if (message.kind == MailboxKind::sent)
        primary = message.to;
    else if (!message.replyTo.isEmpty())
        primary = message.replyTo;
    else if (message.from)
        primary = {*message.from};

    ComposeDraft draft;
    draft.kind = ComposeDraft::Kind::reply;
    draft.accountID = message.accountID;
    draft.to = recipientList(primary);
    if (all) {
        // Own addresses and those already in To are left out of the copies, compared in lower case
        // so that capitals do not matter. To itself is not filtered.
        QSet<QString> excluded = own;
        for (const MailAddress &address : primary)
            excluded.insert(address.email.toLower());
        QList<MailAddress> copies;
        for (const QList<MailAddress> *list : {&message.to, &message.cc})
            for (const MailAddress &address : *list)
                if (!excluded.contains(address.email.toLower()))
                    copies.append(address);
        if (!copies.isEmpty()) {
            draft.cc = recipientList(copies);
            draft.showsCopies = true;
        }
    }
    draft.subject = prefixedSubject(QStringLiteral("Re:"), message.subject);
    draft.inReplyTo = message.messageID;
    draft.references = message.references;
    // The message's own ID goes after the ones it refers to, the order RFC 5322 gives for
    // References.
    if (message.messageID)
        draft.references.append(*message.messageID);

    QString sender = QStringLiteral("someone");
    if (message.from)
        sender = message.from->name && !message.from->name->isEmpty() ? *message.from->name
                                                                      : message.from->email;
    draft.body = attributionMarker + localDateTime(message.date, DateStyle::abbreviated)
               + QStringLiteral(", ") + sender + QStringLiteral(" wrote:\n")
               + quoted(textToQuote(message, loaded));
    draft.original = message;
    return draft;
}

ComposeDraft AppModel::forwardBody(const MessageSummary &message,
                                   const std::optional<ParsedMessage> &loaded)
{
    // Unlike a reply, a forward sets no recipients, inReplyTo or original, and it carries the text
    // whole, without "> " and without the line limit.
    ComposeDraft draft;
    draft.kind = ComposeDraft::Kind::forward;
    draft.accountID = message.accountID;
    draft.subject = prefixedSubject(QStringLiteral("Fwd:"), message.subject);
    const QStringList header{
        QStringLiteral("---------- Forwarded message ----------"),
        QStringLiteral("From: ") + (message.from ? recipientText(*message.from) : QString()),
        QStringLiteral("Date: ") + localDateTime(message.date, DateStyle::long_),
        QStringLiteral("Subject: ") + message.subject,
        QStringLiteral("To: ") + recipientList(message.to),
    };
    draft.body = QStringLiteral("\n\n") + header.join(u'\n') + QStringLiteral("\n\n")
               + textToQuote(message, loaded);
    return draft;
}

void AppModel::placeSignature(ComposeDraft &draft, const std::optional<QString> &block)
{
    QString &body = draft.body;
    if (!draft.signature) {
        if (!block)
            return;
        // The signature goes before whichever marker comes first, or at the end of the body if
        // there is neither.
        qsizetype at = body.size();
        for (const QString &marker : {attributionMarker, forwardMarker})
            if (const qsizetype found = body.indexOf(marker); found >= 0)
                at = std::min(at, found);
        // "Hi", a blank line and "On ..." become "Hi", a blank line, the block, a blank line and
        // "On ...". The second blank line belongs to the marker, which mid(at) still holds.
        body = trimmedLineBreaks(body.left(at)) + QStringLiteral("\n\n") + *block + body.mid(at);
        draft.signature = block;
        return;
    }
    // The old block counts only where it stands whole: at the end or before a blank line.
    const QString old = QStringLiteral("\n\n") + *draft.signature;
    // A signature "-- \nAnn" must not match the start of "-- \nAnna": there the match is followed
    // by "a", so the search goes on one character later.
    for (qsizetype from = 0;;) {
        const qsizetype found = body.indexOf(old, from);
        if (found < 0)
            return; // edited or deleted by the user: leave the body alone
        const qsizetype end = found + old.size();
        if (end == body.size() || QStringView(body).mid(end).startsWith(u"\n\n")) {
            // Without a new block the old one is removed together with the blank line in front of
            // it.
            body.replace(found, old.size(), block ? QStringLiteral("\n\n") + *block : QString());
            draft.signature = block;
            return;
        }
        from = found + 1;
    }
}

} // namespace solvane
