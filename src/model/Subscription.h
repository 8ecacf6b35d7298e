#pragma once

#include "mail/MailAddress.h"
#include "model/MessageSummary.h"
#include "model/UnsubscribeMethod.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace solvane {

// One sender of list mail, as the subscriptions page shows it; identified by `email`.
struct Subscription {
    QString email;                  // the sender's address, lower-cased
    MailAddress address;            // From of the newest message, as written there
    qint64 count = 0;               // messages from the sender
    qint64 opened = 0;              // of those, how many are seen
    QDateTime latest;               // date of the newest
    std::optional<UnsubscribeMethod> method;
    QList<QUuid> accountIDs;        // receiving accounts, each once, by first appearance
    MessageSummary newest;

    // The list senders among the summaries (messages with a List-Unsubscribe value and a
    // sender address), least-opened first, then the larger, then the more recent. The newest
    // message's unsubscribe targets win unless it offers none.
    static QList<Subscription> group(const QList<MessageSummary> &summaries);

    bool operator==(const Subscription &) const = default;
};

} // namespace solvane
