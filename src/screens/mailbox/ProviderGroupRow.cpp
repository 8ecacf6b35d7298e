/*
 * Builds the sidebar's inbox rows from a snapshot of accounts, scope, fold set and unread counts.
 * `build` walks the groups in order and fills each row through the small static rules above it,
 * which decide the trailing mark, padding and help text. Nothing is kept between calls, so a
 * change in any input shows only after building again.
 */
#include "screens/mailbox/ProviderGroupRow.h"

namespace solvane {

// Being the current scope outranks the count, so a selected row shows the check mark however much
// is unread.
SidebarTrailing ProviderGroupRow::providerTrailing(bool scoped, bool collapsed, int unread)
{
    if (scoped)
        return SidebarTrailing::check();
    // An unfolded group leaves its counts to its account rows.
    if (collapsed && unread >= 1)
        return SidebarTrailing::ofCount(unread);
    return SidebarTrailing::none();
}

SidebarTrailing ProviderGroupRow::accountTrailing(bool scoped, int unread)
{
    if (scoped)
        return SidebarTrailing::check();
    return unread >= 1 ? SidebarTrailing::ofCount(unread) : SidebarTrailing::none();
}

// Folded with 3 unread gives 26; folded with none gives 2, as there is no count to make room for.
double ProviderGroupRow::foldPadding(bool collapsed, int unread)
{
    // A folded group's count sits right of the chevron.
    return collapsed && unread >= 1 ? 26 : 2;
}

QString ProviderGroupRow::foldHelp(const QString &providerName, bool collapsed)
{
    return (collapsed ? QStringLiteral("Show ") : QStringLiteral("Fold ")) + providerName
           + QStringLiteral(" inboxes");
}

QString ProviderGroupRow::accountHelp(const QString &email, const std::optional<QString> &problem,
                                      std::optional<int> position)
{
    if (problem)
        return *problem;
    // Positions count from 1 and stop at 9, the last single digit; a tenth account shows its
    // address alone.
    if (position && *position >= 1 && *position <= 9)
        return email + QStringLiteral("  Ctrl+Alt+") + QString::number(*position);
    return email;
}

QList<ProviderGroupRow> ProviderGroupRow::build(const Inputs &in)
{
    // Without an `unread` function each count is 0, so no row shows a number.
    const auto unreadOf = [&in](const MailScope &scope) { return in.unread ? in.unread(scope) : 0; };
    const auto accountRow = [&](const Account &account, double indent, bool shown) {
        ProviderGroupRow row;
        row.kind = Kind::account;
        row.key = account.id.toString(QUuid::WithoutBraces);
        row.provider = account.provider;
        row.scope = MailScope::account(account.id);
        row.title = in.displayName ? in.displayName(account) : account.email;
        const bool scoped = in.scope == row.scope;
        row.trailing = accountTrailing(scoped, unreadOf(row.scope));
        row.emphasized = scoped;
        row.indent = indent;
        row.tileSize = indent > 0 ? 20 : 22;
        row.shown = shown;
        const auto problem = in.problems.constFind(account.id);
        row.hasProblem = problem != in.problems.cend();
        // Index 0 becomes position 1. An account absent from `order` gives -1 and gets no shortcut
        // in its help.
        const qsizetype index = in.order.indexOf(account.id);
        row.help = accountHelp(account.email,
                               row.hasProblem ? std::optional(*problem) : std::nullopt,
                               index >= 0 ? std::optional(int(index) + 1) : std::nullopt);
        row.menu = {QStringLiteral("New Message from ") + row.title, checkMailTitle()};
        return row;
    };

    QList<ProviderGroupRow> rows;
    for (const auto &[provider, accounts] : in.groups) {
        // The single account stands at the outer level and is shown even if its provider's id is
        // in the fold set.
        if (accounts.size() == 1) {
            rows << accountRow(accounts.first(), 0, true);
            continue;
        }
        ProviderGroupRow row;
        row.kind = Kind::provider;
        // The fold set is searched by this same string, so both must use the raw id.
        row.key = rawValue(provider.id);
        row.provider = provider.id;
        row.scope = MailScope::provider(provider.id);
        row.title = provider.name;
        const bool scoped = in.scope == row.scope;
        const int unread = unreadOf(row.scope);
        row.collapsed = in.collapsed.contains(row.key);
        row.trailing = providerTrailing(scoped, row.collapsed, unread);
        row.emphasized = scoped;
        // While the provider is the current scope its row offers no fold control, though
        // `collapsed` still hides its accounts.
        row.showsFold = !scoped;
        row.foldTrailingPadding = foldPadding(row.collapsed, unread);
        row.chevronRotation = row.collapsed ? -90 : 0;
        row.help = foldHelp(provider.name, row.collapsed);
        row.menu = {QStringLiteral("Show Only ") + provider.name};
        rows << row;
        // Folded accounts stay in the list with `shown` false, so folding changes neither the
        // number of rows nor their order.
        for (const Account &account : accounts)
            rows << accountRow(account, 18, !row.collapsed);
    }
    return rows;
}

} // namespace solvane
