#pragma once

#include "app/Page.h"
#include "model/Account.h"
#include "model/MailScope.h"

#include <QList>
#include <QString>

namespace solvane {

// The texts of the message list's header: the page title and the subtitle with its counts and
// the scope in words.
struct ListHeader {
    static QString title(Page page);
    // `count` is the page's own number: unread (important with the smart inbox) mail on the
    // inbox, starred messages on Starred, junk on Spam; the other pages ignore it.
    static QString subtitle(Page page, int count, bool smartInbox, const QString &scopeLine);
    // `accountsInScope` is how many accounts the store counts for the scope.
    static QString scopeLine(const MailScope &scope, const QList<Account> &accounts,
                             qsizetype accountsInScope);
};

} // namespace solvane
