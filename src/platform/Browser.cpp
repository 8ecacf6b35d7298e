/*
 * Opens a URL through the desktop only when the running application object is a GUI one.
 */
#include "platform/Browser.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace solvane {

bool openInBrowser(const QUrl &url)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace solvane
