#pragma once

#include "app/Page.h"
#include "model/MailCategory.h"
#include "model/MailboxKind.h"

#include <QString>

namespace solvane {

// What the message list shows when there is nothing to list: the first case that holds.
struct EmptyState {
    enum class Case { noMatch, fetching, plain };

    struct Inputs {
        QString query;                   // as typed, untrimmed
        Page page = Page::inbox;
        bool smartInbox = true;
        MailCategory tab = MailCategory::important;
        bool serverSearchExists = false; // the store records a server search
        bool serverSearchRunning = false;
        bool anySyncing = false;         // some account syncs
        bool hasFolder = false;          // some account of the scope has the page's folder list
    };

    static Case choose(const Inputs &inputs);
    // The folder whose first list ends the fetching state: sent, junk, else the inbox.
    static MailboxKind folderKind(Page page);

    static QString noMatchTitle(const QString &query);
    // The line under it once the servers were asked and answered; empty otherwise.
    static QString noMatchDetail(const Inputs &inputs);
    static QString fetchingText();
    static QString icon(Page page);
    static QString emptyText(Page page, bool smartInbox, MailCategory tab);
    // The second line of the plain state; empty on most pages.
    static QString emptyDetail(Page page);
};

} // namespace solvane
