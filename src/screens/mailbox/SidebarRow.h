#pragma once

#include "app/Page.h"

#include <QList>
#include <QString>

#include <optional>

namespace solvane {

// What a sidebar row shows at its right end: a count, a shortcut hint, a short text or the
// check mark of the current scope.
struct SidebarTrailing {
    enum class Kind { none, count, shortcut, text, check };
    Kind kind = Kind::none;
    int count = 0;
    QString text;

    static SidebarTrailing none() { return {}; }
    static SidebarTrailing ofCount(int n) { return {Kind::count, n, {}}; }
    static SidebarTrailing ofShortcut(const QString &s) { return {Kind::shortcut, 0, s}; }
    static SidebarTrailing ofText(const QString &s) { return {Kind::text, 0, s}; }
    static SidebarTrailing check() { return {Kind::check, 0, {}}; }

    // "none", "count", "shortcut", "text" or "check", for the view to pick its look.
    QString kindName() const;
    // The characters shown: a count in plain decimal digits (no group separator); nothing for
    // the check mark, which is drawn as a symbol.
    QString shown() const;

    bool operator==(const SidebarTrailing &) const = default;
};

// The look of one sidebar row from its flags.
struct SidebarRowLook {
    bool selected = false;
    bool quiet = false;
    bool emphasized = false;
    double indent = 0;

    bool semibold() const { return selected || emphasized; }
    double titleOpacity() const { return selected ? 1.0 : quiet ? 0.55 : 0.84; }
    double fillOpacity(bool hovering) const { return selected ? 0.11 : hovering ? 0.06 : 0.0; }
    double leadingPadding() const { return indent + 8; }
    static double symbolOpacity(bool quiet) { return quiet ? 0.5 : 0.8; }
};

// The page rows of the sidebar and which row is selected.
struct SidebarPages {
    struct Row {
        Page page;
        QString title;
        QString symbol;
    };
    // Inbox, Starred, Sent and Spam, in that order.
    static const QList<Row> &rows();
    // Inbox shows the unread count of the scope, Starred its starred messages; only from 1 up.
    static std::optional<int> count(Page page, int inboxUnread, int starred);
    // While an account is being added, only the "Add Inbox" row is selected.
    static bool pageSelected(Page row, Page section, bool addingAccount);
    static bool settingsSelected(Page section, bool addingAccount);
    // Without accounts the add-account page is all there is: the row is always selected.
    static bool addInboxSelected(bool hasAccounts, bool addingAccount);
    static bool addInboxIconQuiet(bool hasAccounts, bool addingAccount);
    static QString settingsShortcut() { return QStringLiteral("Ctrl+,"); }
    static QString newMessageShortcut() { return QStringLiteral("Ctrl+N"); }
    // The sidebar's fixed titles.
    static QString newMessageTitle() { return QStringLiteral("New Message"); }
    static QString inboxesTitle() { return QStringLiteral("Inboxes"); }
    static QString addInboxTitle() { return QStringLiteral("Add Inbox"); }
    static QString addInboxHelp() { return QStringLiteral("Add an inbox"); }
    static QString settingsTitle() { return QStringLiteral("Settings"); }
};

} // namespace solvane
