/*
 * Decides from its arguments alone, keeping no state, and refuses whatever it does not recognize.
 */
#include "platform/web/NavigationRule.h"

namespace solvane {

namespace {

bool isOutsideLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

} // namespace

NavigationDecision decideNavigation(const QUrl &url, QWebEngineNavigationRequest::NavigationType type,
                                    bool isMainFrame, const QUrl &ownLoad)
{
    using Request = QWebEngineNavigationRequest;
    // The address alone is not enough: a clicked link or a reload to the same URL arrives with
    // another type and is not accepted. An empty ownLoad matches nothing.
    if (isMainFrame && !ownLoad.isEmpty() && url == ownLoad
        && (type == Request::TypedNavigation || type == Request::OtherNavigation))
        return {true, std::nullopt};
    if (type == Request::LinkClickedNavigation && isOutsideLink(url))
        return {false, url};
    return {};
}

std::optional<QUrl> linkForNewWindow(const QUrl &url, bool userInitiated)
{
    if (userInitiated && isOutsideLink(url))
        return url;
    return std::nullopt;
}

} // namespace solvane
