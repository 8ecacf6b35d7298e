/*
 * Saves, reads and deletes account passwords through SecretStore, each under the pair made by
 * service() and accountText(), so the operations must keep building that pair alike. Store errors
 * go through keychainError, which picks the kind and the user's text; a deletion drops its result.
 */
#include "model/Keychain.h"

#include "platform/SecretStore.h"

namespace solvane {
namespace {

KeychainError keychainError(const SecretStore::Error &error)
{
    using Kind = SecretStore::Error::Kind;
    switch (error.kind) {
    case Kind::locked:
        return {KeychainError::Kind::locked, error.code,
                QStringLiteral("The keyring is locked. Unlock it, then try again.")};
    case Kind::unavailable:
        return {KeychainError::Kind::unavailable, error.code,
                QStringLiteral("No keyring is available for the password. Start the desktop's "
                               "keyring service, then try again.")};
    case Kind::failed:
        break;
    }
    // Reached for Kind::failed. The text speaks of saving, so readPassword changes that kind
    // before it calls this function.
    return {KeychainError::Kind::saveFailed, error.code,
            QStringLiteral("The keychain couldn't save the password (%1).").arg(error.code)};
}

} // namespace

QString Keychain::service()
{
    return QStringLiteral("app.solvane.mac");
}

QString Keychain::accountText(const QUuid &accountID)
{
    // QUuid writes lower-case hex, so the upper case is made here. Items are stored and looked up
    // by this text; changing its form would lose track of those already stored.
    return accountID.toString(QUuid::WithoutBraces).toUpper();
}

Keychain::Read Keychain::readPassword(const QUuid &accountID)
{
    const SecretStore::Lookup found = SecretStore::lookup(service(), accountText(accountID));
    Read read;
    read.password = found.secret;
    if (found.error) {
        // A read that fails for another reason than a lock cannot tell whether the item
        // exists: it is the keyring that is unavailable.
        SecretStore::Error error = *found.error;
        if (error.kind == SecretStore::Error::Kind::failed)
            error.kind = SecretStore::Error::Kind::unavailable;
        // Only the kind may have changed above: the store's own code still reaches the caller as
        // status.
        read.error = keychainError(error);
    }
    return read;
}

std::optional<KeychainError> Keychain::savePassword(const QString &password,
                                                    const QUuid &accountID)
{
    if (auto error = SecretStore::store(service(), accountText(accountID),
                                        QStringLiteral("Solvane account"), password))
        return keychainError(*error);
    return std::nullopt;
}

void Keychain::deletePassword(const QUuid &accountID)
{
    (void)SecretStore::remove(service(), accountText(accountID));
}

} // namespace solvane
