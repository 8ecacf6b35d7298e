/*
 * Supplies the sidebar's page rows, their counts and the rules for which row is selected, plus the
 * text for what stands at a row's trailing edge. It keeps no changing state: each answer follows
 * from the arguments or the fields of the value asked.
 */
#include "screens/mailbox/SidebarRow.h"

namespace solvane {

QString SidebarTrailing::kindName() const
{
    switch (kind) {
    case Kind::none: return QStringLiteral("none");
    case Kind::count: return QStringLiteral("count");
    case Kind::shortcut: return QStringLiteral("shortcut");
    case Kind::text: return QStringLiteral("text");
    case Kind::check: return QStringLiteral("check");
    }
    // Reached only by a value outside the enum, which is treated as none.
    return QStringLiteral("none");
}

QString SidebarTrailing::shown() const
{
    switch (kind) {
    case Kind::count: return QString::number(count);
    case Kind::shortcut:
    case Kind::text: return text;
    case Kind::none:
    // A check has no text of its own, so it gives an empty string just as none does.
    case Kind::check: break;
    }
    return {};
}

const QList<SidebarPages::Row> &SidebarPages::rows()
{
    static const QList<Row> list{
        {Page::inbox, QStringLiteral("Inbox"), QStringLiteral("tray")},
        {Page::starred, QStringLiteral("Starred"), QStringLiteral("star")},
        {Page::sent, QStringLiteral("Sent"), QStringLiteral("paperplane")},
        {Page::spam, QStringLiteral("Spam"), QStringLiteral("xmark.bin")},
    };
    return list;
}

std::optional<int> SidebarPages::count(Page page, int inboxUnread, int starred)
{
    int n = 0;
    if (page == Page::inbox)
        n = inboxUnread;
    else if (page == Page::starred)
        n = starred;
    // Zero gives no count at all instead of a 0. Pages other than inbox and starred leave n at 0,
    // so they have none either.
    if (n >= 1)
        return n;
    return std::nullopt;
}

bool SidebarPages::pageSelected(Page row, Page section, bool addingAccount)
{
    // While an account is being added no page row is selected, even though the section keeps its
    // value.
    return section == row && !addingAccount;
}

bool SidebarPages::settingsSelected(Page section, bool addingAccount)
{
    return pageSelected(Page::settings, section, addingAccount);
}

bool SidebarPages::addInboxSelected(bool hasAccounts, bool addingAccount)
{
    // Without accounts this row is selected whatever the flag says; its icon is quiet in exactly
    // the opposite case.
    return !hasAccounts || addingAccount;
}

bool SidebarPages::addInboxIconQuiet(bool hasAccounts, bool addingAccount)
{
    return hasAccounts && !addingAccount;
}

} // namespace solvane
