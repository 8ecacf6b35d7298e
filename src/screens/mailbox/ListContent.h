#pragma once

#include "app/Page.h"
#include "model/Account.h"
#include "model/MailCategory.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace solvane {

// Which parts of the message list pane exist for the current state.
struct ListContent {
    // A query counts once spaces and tabs are trimmed off; line breaks are text.
    static bool hasQuery(const QString &query);
    // The tab row stands on the inbox with the smart inbox on.
    static bool showsTabs(Page page, bool smartInbox);
    // Space above the search field: less under the tab row.
    static int searchFieldTopPadding(Page page, bool smartInbox);
    // Rows (rather than the empty state) while there is anything to list or a search runs.
    static bool showsRows(bool hasVisibleMessages, bool hasServerOnlyResults,
                          bool isSearchingServer);
    static bool showsServerSection(bool hasQuery, bool isSearchingServer,
                                   bool hasServerOnlyResults);
    static bool showsSubscriptionsEntry(Page page, bool smartInbox, MailCategory tab,
                                        bool hasQuery);
    // The account a row names: only when several accounts share the list; none when the
    // message's account is gone.
    static std::optional<Account> rowAccount(bool showAccountTag, const QUuid &accountID,
                                             const QList<Account> &accounts);
};

} // namespace solvane
