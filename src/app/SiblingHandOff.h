#pragma once

#include "model/MessageSummary.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace solvane {

// What became of handing a message to the sibling day planner.
enum class SiblingHandOff { opened, copiedAndLaunched, notInstalled };

QString rawValue(SiblingHandOff outcome);

// How the hand-off reaches the desktop. Each empty member means the real facility; tests
// replace the ones they watch.
struct SiblingDesktop
{
    // The desktop-file id that handles a URL scheme ("" when none): xdg-mime's default.
    std::function<QString(const QString &scheme)> schemeHandler;
    // The path of an installed desktop file by its id ("" when none): the XDG data dirs.
    std::function<QString(const QString &desktopID)> findApplication;
    // Opens a URL in the application that handles it: QDesktopServices::openUrl.
    std::function<bool(const QUrl &url)> openUrl;
    // Starts the application of a desktop file without waiting for it.
    std::function<bool(const QString &desktopFile)> launch;
    // Puts plain text on the clipboard; answers whether the clipboard holds it afterwards.
    std::function<bool(const QString &text)> copy;
};

// The desktop-file id under which the sibling app installs itself.
QString siblingAppDesktopID();
// "marlune://add?title=…&notes=…" for the message, each value percent-encoded ("+" too).
QUrl siblingHandOffURL(const MessageSummary &message);
// "From " + sender + " · " + the date in the user's locale (abbreviated date, short time).
QString siblingHandOffNotes(const MessageSummary &message);
// The sibling app's web page.
QUrl siblingAppPageURL();

// True when some application handles the sibling app's URL scheme.
bool canOpenSiblingAppURL(const SiblingDesktop &desktop = {});
// Hands the message over by URL, else copies its subject and launches the app, else reports
// the app missing (touching nothing).
SiblingHandOff handOffToSiblingApp(const MessageSummary &message,
                                   const SiblingDesktop &desktop = {});

} // namespace solvane
