/*
 * Passes a link from the views to the platform's browser opener.
 */
#include "screens/mailbox/ReaderActions.h"

#include "platform/Browser.h"

namespace solvane {

void ReaderActions::openLink(const QUrl &url)
{
    openInBrowser(url);
}

} // namespace solvane
