/*
 * Counts the list senders not yet left and how many of them go mostly unread, and words both
 * counts for the card.
 */
#include "screens/mailbox/SubscriptionsSummary.h"

namespace solvane {

SubscriptionsSummary SubscriptionsSummary::of(const QList<Subscription> &subscriptions,
                                              const StateLookup &state)
{
    SubscriptionsSummary summary;
    for (const Subscription &subscription : subscriptions) {
        const std::optional<UnsubscribeState> progress = state(subscription.email);
        if (progress && progress->kind == UnsubscribeState::Kind::done)
            continue;
        ++summary.senders;
        if (isRarelyOpened(subscription))
            ++summary.rarelyOpened;
    }
    return summary;
}

bool SubscriptionsSummary::isRarelyOpened(const Subscription &subscription)
{
    // The count test comes first, so a sender with no messages never reaches the division. One
    // opened of 4 is 0.25 and fails; one of 5 is 0.2 and passes.
    return subscription.count >= 2
           && double(subscription.opened) / double(subscription.count) < 0.25;
}

QString SubscriptionsSummary::caption() const
{
    if (rarelyOpened == 0)
        return QStringLiteral("%1 senders").arg(senders);
    return QStringLiteral("%1 senders \u00B7 %2 you rarely open").arg(senders).arg(rarelyOpened);
}

} // namespace solvane
