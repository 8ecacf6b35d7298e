#pragma once

#include "model/Subscription.h"
#include "model/UnsubscribeState.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace solvane {

// The counts on the Promotions tab's subscriptions card.
struct SubscriptionsSummary {
    int senders = 0;      // list senders not yet left
    int rarelyOpened = 0; // of those, the ones the user seldom opens

    using StateLookup = std::function<std::optional<UnsubscribeState>(const QString &email)>;

    // Senders whose unsubscribe is done leave the count; under way, failed or waiting on the
    // sender's page stay.
    static SubscriptionsSummary of(const QList<Subscription> &subscriptions,
                                   const StateLookup &state);
    // At least two messages, fewer than a quarter of them opened.
    static bool isRarelyOpened(const Subscription &subscription);

    // The card is gone when no sender is left.
    bool isShown() const { return senders > 0; }
    QString caption() const;

    bool operator==(const SubscriptionsSummary &) const = default;
};

} // namespace solvane
