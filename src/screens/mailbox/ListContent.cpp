/*
 * Decides, from plain values handed in, which parts of the message list pane appear. Nothing is
 * stored between calls. The result of hasQuery feeds both showsServerSection, which needs a query,
 * and showsSubscriptionsEntry, which needs none, so for one state at most one of the two holds.
 */
#include "screens/mailbox/ListContent.h"

namespace solvane {

bool ListContent::hasQuery(const QString &query)
{
    // Stops at the first character that is neither space nor tab: "  " gives false, " a" and a
    // lone line break give true.
    for (QChar c : query)
        if (c != u' ' && c != u'\t')
            return true;
    return false;
}

bool ListContent::showsTabs(Page page, bool smartInbox)
{
    return page == Page::inbox && smartInbox;
}

int ListContent::searchFieldTopPadding(Page page, bool smartInbox)
{
    return showsTabs(page, smartInbox) ? 10 : 16;
}

bool ListContent::showsRows(bool hasVisibleMessages, bool hasServerOnlyResults,
                            bool isSearchingServer)
{
    return hasVisibleMessages || hasServerOnlyResults || isSearchingServer;
}

bool ListContent::showsServerSection(bool hasQuery, bool isSearchingServer,
                                     bool hasServerOnlyResults)
{
    // A running search shows the section before its first result arrives.
    return hasQuery && (isSearchingServer || hasServerOnlyResults);
}

bool ListContent::showsSubscriptionsEntry(Page page, bool smartInbox, MailCategory tab,
                                          bool hasQuery)
{
    return page == Page::inbox && smartInbox && tab == MailCategory::promotions && !hasQuery;
}

std::optional<Account> ListContent::rowAccount(bool showAccountTag, const QUuid &accountID,
                                               const QList<Account> &accounts)
{
    if (!showAccountTag)
        return std::nullopt;
    for (const Account &account : accounts)
        if (account.id == accountID)
            return account;
    return std::nullopt;
}

} // namespace solvane
