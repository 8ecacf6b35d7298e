#pragma once

#include <QUrl>
#include <QWebEngineNavigationRequest>

#include <optional>

namespace solvane {

// What a message view does with a navigation: only the document load the view started itself
// goes ahead; a click on a web or mail link is handed out to be opened elsewhere; everything
// else (refreshes, frames, forms, history, other schemes) is cancelled, so a message can
// never replace itself with another page.
struct NavigationDecision
{
    bool accept = false;
    std::optional<QUrl> openLink;

    bool operator==(const NavigationDecision &) const = default;
};

NavigationDecision decideNavigation(const QUrl &url, QWebEngineNavigationRequest::NavigationType type,
                                    bool isMainFrame, const QUrl &ownLoad);

// A link that asks for a new window: opened elsewhere when the user clicked a web or mail
// link, otherwise dropped.
std::optional<QUrl> linkForNewWindow(const QUrl &url, bool userInitiated);

} // namespace solvane
