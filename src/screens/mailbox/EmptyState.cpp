/*
 * Decides what an empty message list says. `choose` picks one of three cases, and the text and
 * icon functions supply the words for it. They do not check which case holds, so the caller must
 * pair them with the answer of `choose`.
 */
#include "screens/mailbox/EmptyState.h"

#include "screens/mailbox/InboxTabRow.h"

namespace solvane {

EmptyState::Case EmptyState::choose(const Inputs &inputs)
{
    // A search outranks fetching. Since the query is untrimmed, a single space already counts as
    // one.
    if (!inputs.query.isEmpty())
        return Case::noMatch;
    // Once the folder list is there, a running sync no longer shows as fetching.
    if (inputs.anySyncing && !inputs.hasFolder)
        return Case::fetching;
    return Case::plain;
}

MailboxKind EmptyState::folderKind(Page page)
{
    switch (page) {
    case Page::sent: return MailboxKind::sent;
    case Page::spam: return MailboxKind::junk;
    default: return MailboxKind::inbox;
    }
}

QString EmptyState::noMatchTitle(const QString &query)
{
    return QStringLiteral("Nothing matches \u201C") + query + QStringLiteral("\u201D");
}

QString EmptyState::noMatchDetail(const Inputs &inputs)
{
    // The sentence speaks for the servers, so it waits until a search exists and has stopped
    // running.
    if (!inputs.serverSearchExists || inputs.serverSearchRunning)
        return {};
    return QStringLiteral("Not on this computer, and not on your mail servers.");
}

QString EmptyState::fetchingText()
{
    return QStringLiteral("Fetching your mail\u2026");
}

QString EmptyState::icon(Page page)
{
    return page == Page::starred ? QStringLiteral("star") : QStringLiteral("checkmark");
}

QString EmptyState::emptyText(Page page, bool smartInbox, MailCategory tab)
{
    switch (page) {
    case Page::starred: return QStringLiteral("Nothing starred");
    case Page::spam: return QStringLiteral("No spam");
    case Page::sent: return QStringLiteral("Nothing sent yet");
    default:
        // With the smart inbox off the tab is ignored and the text is "Inbox zero"; with it on,
        // Promotions gives "Nothing in Promotions".
        if (smartInbox && tab != MailCategory::important)
            return QStringLiteral("Nothing in ") + InboxTabRow::name(tab);
        return QStringLiteral("Inbox zero");
    }
}

QString EmptyState::emptyDetail(Page page)
{
    switch (page) {
    case Page::starred: return QStringLiteral("Press S to star a message.");
    case Page::spam: return QStringLiteral("Your providers' spam filters put nothing here.");
    default: return {};
    }
}

} // namespace solvane
