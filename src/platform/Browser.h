#pragma once

#include <QUrl>

namespace solvane {

// Hands a web page to the user's default browser. False when nothing could be launched, or
// when the process has no GUI application (the server mode) to do it with.
bool openInBrowser(const QUrl &url);

} // namespace solvane
