#pragma once

#include "model/MessageSummary.h"
#include "screens/mailbox/ListCalendar.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace solvane {

// A titled run of consecutive messages that share a day title; identified by its title.
struct DayGroup {
    QString title;
    QList<MessageSummary> messages;

    bool operator==(const DayGroup &) const = default;
};

struct DayGroups {
    // "Today", "Yesterday", a weekday within the last week (and for dates ahead of now), the
    // month within this year, else month and year.
    static QString dayTitle(const QDateTime &date, const QDateTime &now,
                            const ListCalendar &calendar);
    // Runs of the messages in the given order; a title seen again after another one starts a
    // new run, so a list out of date order shows it twice.
    static QList<DayGroup> group(const QList<MessageSummary> &messages, const QDateTime &now,
                                 const ListCalendar &calendar);
};

} // namespace solvane
