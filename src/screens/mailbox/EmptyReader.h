#pragma once

#include "app/Page.h"

#include <QList>
#include <QString>

namespace solvane {

// What the reader pane shows with no message open.
namespace EmptyReader {

struct KeyHint
{
    QString key;
    QString label;
};

// Caught up: on the inbox page, no unread inbox mail in any account, and at least one account
// has listed its folders (before that, "nothing unread" means nothing yet).
bool isCaughtUp(Page section, int unreadInAllAccounts, bool anyAccountHasInbox);
QString caughtUpText();
// The link to the sibling app, offered only while it is not installed.
QString siblingAppLinkText();
QString nothingOpenText();
const QList<KeyHint> &keyHints();

} // namespace EmptyReader

} // namespace solvane
