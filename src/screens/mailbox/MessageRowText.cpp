/*
 * Turns a message's fields into the strings one list row shows or speaks. The functions are static
 * and keep no state. Whoever builds a row passes `now` and the calendar in, so equal inputs give
 * equal day decisions, and `accessibleName` joins texts worked out beforehand.
 */
#include "screens/mailbox/MessageRowText.h"

#include <QStringList>

namespace solvane {

QString MessageRowText::senderLabel(const MessageSummary &message)
{
    const std::optional<MailAddress> correspondent = message.correspondent();
    if (!correspondent)
        return QStringLiteral("Unknown sender");
    // An empty name counts as missing and gives way to the address.
    const QString name = correspondent->name && !correspondent->name->isEmpty()
                             ? *correspondent->name
                             : correspondent->email;
    return message.kind == MailboxKind::sent ? QStringLiteral("To ") + name : name;
}

QString MessageRowText::preview(const MessageSummary &message)
{
    // An empty snippet would collapse the line just as a missing one.
    if (!message.snippet || message.snippet->isEmpty())
        return QStringLiteral(" ");
    return *message.snippet;
}

QString MessageRowText::dateLabel(const QDateTime &date, const QDateTime &now,
                                  const ListCalendar &calendar)
{
    const std::optional<int> days = calendar.daysBetween(date, now);
    // A count of 6 still gives the time and 7 gives a date; a negative or missing count takes the
    // time too.
    if (!days || *days < 7)
        return calendar.shortTime(date);
    if (calendar.isSameYear(date, now))
        return calendar.format(date, QStringLiteral("dMMM"));
    return calendar.format(date, QStringLiteral("dMMMyy"));
}

QString MessageRowText::accessibleName(const QString &sender, const QString &subject,
                                      const QString &date, const QString &account)
{
    QStringList parts;
    // Trimming only decides whether a part is kept; the text joined is the untrimmed one.
    for (const QString *part : {&sender, &subject, &date, &account})
        if (!part->trimmed().isEmpty())
            parts << *part;
    return parts.join(QStringLiteral(", "));
}

} // namespace solvane
