/*
 * Makes decisions from plain values and keeps no state between calls: what to do about the
 * first-run flow, what a URL asks for, and whether an activation should refresh.
 */
#include "app/LaunchRules.h"

#include <QUrlQuery>

namespace solvane::LaunchRules {

Onboarding decideOnboarding(bool onboarded, bool hasAccounts, bool demo)
{
    if (onboarded)
        return Onboarding::unchanged;
    return hasAccounts || demo ? Onboarding::markDone : Onboarding::show;
}

std::optional<URLRequest> urlRequest(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (scheme != u"solvane" && scheme != u"quenfold")
        return std::nullopt;
    URLRequest request;
    // Another host still yields a request, one without an openKey, which is not the same as the
    // nullopt for a foreign scheme.
    if (url.host() != u"open")
        return request;
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name != u"id")
            continue;
        // The first item named id decides, also when it is empty.
        if (!value.isEmpty())
            request.openKey = value;
        break;
    }
    return request;
}

bool refreshesOnActivation(const QDateTime &lastRefresh, const QDateTime &now)
{
    if (!lastRefresh.isValid())
        return false;
    // Exactly 30,000 ms is not enough, and a clock set back gives a negative span, so no refresh.
    return lastRefresh.msecsTo(now) > 30'000;
}

} // namespace solvane::LaunchRules
