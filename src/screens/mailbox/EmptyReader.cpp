/*
 * Supplies the empty reader's fixed texts and key hints and decides when the inbox counts as
 * caught up. It keeps no mail state; the caller passes in the page, the unread count and whether
 * an inbox is known.
 */
#include "screens/mailbox/EmptyReader.h"

namespace solvane::EmptyReader {

bool isCaughtUp(Page section, int unreadInAllAccounts, bool anyAccountHasInbox)
{
    return section == Page::inbox && unreadInAllAccounts == 0 && anyAccountHasInbox;
}

QString caughtUpText()
{
    return QStringLiteral("You're all caught up.");
}

QString siblingAppLinkText()
{
    return QStringLiteral("Plan the rest of your day with Marlune \u2197");
}

QString nothingOpenText()
{
    return QStringLiteral("Nothing open");
}

const QList<KeyHint> &keyHints()
{
    // Built at the first call and then shared by reference.
    static const QList<KeyHint> hints{
        {QStringLiteral("\u2191\u2193"), QStringLiteral("move")},
        {QStringLiteral("E"), QStringLiteral("archive")},
        {QStringLiteral("R"), QStringLiteral("reply")},
        {QStringLiteral("C"), QStringLiteral("write")},
    };
    return hints;
}

} // namespace solvane::EmptyReader
