#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace solvane {

// The decisions of the windowed program's start and of the desktop's requests, apart from the
// objects they act on.
namespace LaunchRules {

// What the launch does about the first-run flow.
enum class Onboarding { unchanged, markDone, show };
// Only a user who has not finished it is asked: an account or a demo run counts as done.
Onboarding decideOnboarding(bool onboarded, bool hasAccounts, bool demo);

// A URL of one of the program's two schemes: it raises the window and, for the host "open"
// with an id, opens that message. Nothing in it is ever run or handed to a shell.
struct URLRequest {
    std::optional<QString> openKey;
    bool operator==(const URLRequest &) const = default;
};
// None for a URL of any other scheme: that changes nothing.
std::optional<URLRequest> urlRequest(const QUrl &url);

// Re-activation refreshes only strictly more than 30 s after the last refresh began, and never
// before the first one.
bool refreshesOnActivation(const QDateTime &lastRefresh, const QDateTime &now);

} // namespace LaunchRules

} // namespace solvane
