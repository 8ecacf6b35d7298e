/*
 * Builds the header's title and subtitle as plain strings, without keeping state. The scope is put
 * into words first by scopeLine, and subtitle then joins that text to the page's count, so a
 * caller runs scopeLine before subtitle.
 */
#include "screens/mailbox/ListHeader.h"

namespace solvane {

namespace {

// Carries its own spaces on both sides, so the pieces joined with it must not add any.
const QString separator = QStringLiteral(" \u00B7 ");

} // namespace

QString ListHeader::title(Page page)
{
    switch (page) {
    case Page::inbox: return QStringLiteral("Inbox");
    case Page::starred: return QStringLiteral("Starred");
    case Page::sent: return QStringLiteral("Sent");
    case Page::settings: return QStringLiteral("Settings");
    case Page::subscriptions: return QStringLiteral("Subscriptions");
    case Page::spam: return QStringLiteral("Spam");
    }
    // The switch has no default, so a compiler can warn when a new page lacks a title; this line
    // only serves values outside the enumeration.
    return {};
}

QString ListHeader::subtitle(Page page, int count, bool smartInbox, const QString &scopeLine)
{
    const QString number = QString::number(count);
    switch (page) {
    case Page::inbox:
        // Zero and negative counts both read as "All read". A count of 3 with the smart inbox on
        // and two accounts gives "3 important · all 2 inboxes".
        if (count <= 0)
            return QStringLiteral("All read") + separator + scopeLine;
        return number + (smartInbox ? QStringLiteral(" important") : QStringLiteral(" unread"))
               + separator + scopeLine;
    case Page::starred:
        return number + QStringLiteral(" starred") + separator + scopeLine;
    case Page::sent:
        return QStringLiteral("Sent from ") + scopeLine;
    case Page::spam:
        if (count <= 0)
            return QStringLiteral("Nothing caught") + separator + scopeLine;
        return number + QStringLiteral(" caught by your providers") + separator + scopeLine;
    case Page::settings:
    case Page::subscriptions:
        return {};
    }
    return {};
}

QString ListHeader::scopeLine(const MailScope &scope, const QList<Account> &accounts,
                              qsizetype accountsInScope)
{
    switch (scope.kind) {
    case MailScope::Kind::all:
        // A single account is named by its address; an empty list falls through to "all 0
        // inboxes".
        if (accounts.size() == 1)
            return accounts.first().email;
        return QStringLiteral("all %1 inboxes").arg(accounts.size());
    case MailScope::Kind::account:
        for (const Account &account : accounts)
            if (account.id == scope.accountID)
                return account.email;
        return {};
    case MailScope::Kind::provider:
        // The number comes from the caller, not from the accounts list, which also holds other
        // providers' accounts.
        return QStringLiteral("%1, %2 inboxes")
            .arg(Provider::preset(scope.providerID).name)
            .arg(accountsInScope);
    }
    return {};
}

} // namespace solvane
