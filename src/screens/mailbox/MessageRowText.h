#pragma once

#include "model/MessageSummary.h"
#include "screens/mailbox/ListCalendar.h"

#include <QDateTime>
#include <QString>

namespace solvane {

// What one message row writes, apart from the subject (`MessageSummary::displaySubject`).
struct MessageRowText {
    // The correspondent's name or address, "To " before it in Sent; "Unknown sender" without one.
    static QString senderLabel(const MessageSummary &message);
    // The snippet, or one space so that the preview line keeps its height.
    static QString preview(const MessageSummary &message);
    // The time within the last week (and ahead of now), else day and short month, with a
    // two-digit year outside the current year.
    static QString dateLabel(const QDateTime &date, const QDateTime &now,
                             const ListCalendar &calendar);
    // The row as one accessible element: its texts joined by ", ", the empty ones left out.
    static QString accessibleName(const QString &sender, const QString &subject,
                                  const QString &date, const QString &account);
};

} // namespace solvane
