#pragma once

#include "mail/ParsedMessage.h"
#include "model/Account.h"
#include "model/MailCache.h"
#include "model/MessageSummary.h"
#include "model/Provider.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace solvane {

class MailStore;

// The made-up mailboxes of demo mode: six accounts and thirty-five messages dated relative to
// the moment they are built. Pure data: building it reads no file, no keyring item and no
// network, so demo mode can show the whole program on a machine with nothing set up.
struct DemoData {
    QList<Account> accounts;                          // in the store's order
    QHash<QUuid, MailCache::FolderSnapshot> snapshots; // one per account

    // The accounts and their snapshots, every date `now` minus the message's age. New account
    // ids on every call.
    static DemoData build(const QDateTime &now);
    // Builds the data for this moment and hands it to the store's `accounts` and `snapshots`,
    // one snapshot per account in account order; sets nothing else.
    static void fill(MailStore &store);
    static Account makeDemoAccount(const QString &address, Provider::ID provider,
                                   const std::optional<QString> &nickname);

    // The opened form of a demo message with attachments (and of any key the store does not
    // know): built once per process, then shared.
    static const ParsedMessage &demoAttachmentMessage();
    // What opening a demo message shows: the attachment message for `summary` absent or with
    // attachments; otherwise its preview, two line feeds and the sender's name as a sign-off.
    // Built anew on every call.
    static ParsedMessage openedMessage(const std::optional<MessageSummary> &summary);
};

} // namespace solvane
