#pragma once

#include "model/Account.h"
#include "model/MailScope.h"
#include "model/Provider.h"
#include "screens/mailbox/SidebarRow.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

namespace solvane {

// One row of the sidebar's "Inboxes" section: the row of a service with two or more accounts
// (which folds) or the row of one account. Worked out afresh from the store and the model.
struct ProviderGroupRow {
    enum class Kind { provider, account };

    Kind kind = Kind::account;
    QString key;                 // the provider's raw id, or the account's id
    Provider::ID provider = Provider::ID::other;
    MailScope scope;             // what a click narrows the pages to
    QString title;
    SidebarTrailing trailing;
    bool emphasized = false;     // the row is the current scope
    double indent = 0;           // 18 under a provider row
    double tileSize = 22;
    bool shown = true;           // false for the account rows of a folded group
    QString help;
    bool hasProblem = false;     // account rows: the attention dot
    QStringList menu;            // the context menu's titles, in order
    // Provider rows only.
    bool collapsed = false;
    bool showsFold = false;
    double foldTrailingPadding = 2;
    double chevronRotation = 0;

    struct Inputs {
        QList<std::pair<Provider, QList<Account>>> groups; // the store's accountsByProvider
        QList<QUuid> order;                                // ids of its orderedAccounts
        QSet<QString> collapsed;                           // folded providers' raw ids
        MailScope scope;
        QHash<QUuid, QString> problems;
        std::function<int(const MailScope &)> unread;
        std::function<QString(const Account &)> displayName;
    };

    // Every row of every group, in order; a group of one account has no provider row and
    // never folds, whatever the fold set holds.
    static QList<ProviderGroupRow> build(const Inputs &in);

    // The single rules, for the rows and their tests.
    static SidebarTrailing providerTrailing(bool scoped, bool collapsed, int unread);
    static SidebarTrailing accountTrailing(bool scoped, int unread);
    static double foldPadding(bool collapsed, int unread);
    static QString foldHelp(const QString &providerName, bool collapsed);
    // The problem text when there is one; else the address and, for the first nine accounts
    // of the ordered list, the key that picks the account.
    static QString accountHelp(const QString &email, const std::optional<QString> &problem,
                               std::optional<int> position);
    static QString checkMailTitle() { return QStringLiteral("Check for New Mail"); }

    bool operator==(const ProviderGroupRow &) const = default;
};

} // namespace solvane
