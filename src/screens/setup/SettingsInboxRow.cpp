/*
 * Shows one stored account and carries out its rename and removal. The row keeps only the
 * account's id and looks the account up in the store on each read, so the store's signals are
 * passed straight on as the row's own. Renaming, hovering and the removal dialog are the row's own
 * state, and they share the single signal stateChanged.
 */
#include "screens/setup/SettingsInboxRow.h"

#include "screens/setup/StoredAccount.h"
#include "store/MailStore.h"

namespace solvane {

SettingsInboxRow::SettingsInboxRow(MailStore *store, const QUuid &accountID, QObject *parent)
    : QObject(parent), store(store), id(accountID)
{
    if (store) {
        connect(store, &MailStore::accountsChanged, this, &SettingsInboxRow::accountChanged);
        connect(store, &MailStore::problemsChanged, this, &SettingsInboxRow::problemChanged);
        connect(store, &MailStore::syncingChanged, this, &SettingsInboxRow::syncingChanged);
    }
}

std::optional<Account> SettingsInboxRow::account() const
{
    // Empty when the account has left the store; the getters built on this then give an empty
    // string, so a row about to be deleted can still be read.
    return storedAccount(store, id);
}

QString SettingsInboxRow::providerID() const
{
    const auto found = account();
    return found ? rawValue(found->provider) : QString();
}

QString SettingsInboxRow::label() const
{
    const auto found = account();
    return found ? store->displayName(*found) : QString();
}

QString SettingsInboxRow::email() const
{
    const auto found = account();
    return found ? found->email : QString();
}

QString SettingsInboxRow::placeholder() const
{
    const auto found = account();
    return found ? found->localPart() : QString();
}

QString SettingsInboxRow::problem() const
{
    // An id with no entry gives an empty string, which stands for no problem.
    return store ? store->problems().value(id) : QString();
}

bool SettingsInboxRow::syncing() const
{
    return store && store->syncing().contains(id);
}

void SettingsInboxRow::setDraftName(const QString &value)
{
    if (draft == value)
        return;
    draft = value;
    Q_EMIT stateChanged();
}

QString SettingsInboxRow::renameTitle() const
{
    return renamingField ? QStringLiteral("Done") : QStringLiteral("Rename");
}

void SettingsInboxRow::setHovering(bool value)
{
    if (hoveringField == value)
        return;
    hoveringField = value;
    Q_EMIT stateChanged();
}

void SettingsInboxRow::setConfirmsRemoval(bool value)
{
    if (confirming == value)
        return;
    confirming = value;
    Q_EMIT stateChanged();
}

QString SettingsInboxRow::removalTitle() const
{
    // The address, not the label: the dialog says exactly which mailbox goes.
    return QStringLiteral("Remove ") + email() + QStringLiteral("?");
}

QString SettingsInboxRow::removalMessage()
{
    return QStringLiteral("Its mail stays on the server. Solvane forgets the password and the copies on this computer.");
}

void SettingsInboxRow::toggleRename()
{
    if (renamingField) {
        commitRename();
        return;
    }
    // The draft starts from the nickname alone. An account without one starts empty, not with the
    // label shown in the row.
    const auto found = account();
    draft = found && found->nickname ? *found->nickname : QString();
    renamingField = true;
    // Announced before focus is asked for, so the view can show the name field first.
    Q_EMIT stateChanged();
    Q_EMIT focusRequested();
}

void SettingsInboxRow::commitRename()
{
    if (!renamingField)
        return;
    if (store)
        store->rename(id, draft);
    // Cleared before the signal: if hiding the field makes it lose focus, the second commitRename
    // stops at the check above and does not rename again.
    renamingField = false;
    Q_EMIT stateChanged();
}

void SettingsInboxRow::cancelRename()
{
    if (!renamingField)
        return;
    // The draft may keep its text, since toggleRename fills it afresh at the next start.
    renamingField = false;
    Q_EMIT stateChanged();
}

void SettingsInboxRow::remove()
{
    // The dialog is closed before the account goes. Removal can make the settings page drop this
    // row, so the store call comes last and no member is used after it.
    confirming = false;
    Q_EMIT stateChanged();
    if (store)
        store->removeAccount(id);
}

} // namespace solvane
