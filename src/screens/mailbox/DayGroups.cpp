/*
 * Cuts a message list into titled runs by comparing each message's title with that of the last
 * run. Titles depend on the calendar's zone and locale and on the given `now`.
 */
#include "screens/mailbox/DayGroups.h"

namespace solvane {

QString DayGroups::dayTitle(const QDateTime &date, const QDateTime &now,
                            const ListCalendar &calendar)
{
    const std::optional<int> days = calendar.daysBetween(date, now);
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    // An invalid date has no day count and gets an empty title from format. Tomorrow counts as -1
    // and shows its weekday, as does 6 days ago; 7 does not.
    if (!days || *days < 7)
        return calendar.format(date, QStringLiteral("EEEE"));
    if (calendar.isSameYear(date, now))
        return calendar.format(date, QStringLiteral("MMMM"));
    return calendar.format(date, QStringLiteral("MMMMy"));
}

QList<DayGroup> DayGroups::group(const QList<MessageSummary> &messages, const QDateTime &now,
                                 const ListCalendar &calendar)
{
    QList<DayGroup> groups;
    for (const MessageSummary &message : messages) {
        const QString title = dayTitle(message.date, now, calendar);
        if (groups.isEmpty() || groups.last().title != title)
            groups.append({title, {}});
        groups.last().messages.append(message);
    }
    return groups;
}

} // namespace solvane
