#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace solvane {

// Why the keyring could not be used. Kept apart from "no item": a locked keyring must not read
// as a deleted password (the user would be told to sign in again for nothing).
struct KeychainError {
    enum class Kind { locked, unavailable, saveFailed };
    Kind kind = Kind::saveFailed;
    int status = 0;
    QString description; // the user-facing text

    bool operator==(const KeychainError &) const = default;
};

// Account passwords, one keyring item per account: service "app.solvane.mac", account the
// account's UUID in upper case, label "Solvane account". Passwords exist nowhere else; there is
// no plaintext fallback when the keyring cannot be reached. Synchronous, any thread.
class Keychain {
public:
    struct Read {
        std::optional<QString> password;    // the empty password is a password
        std::optional<KeychainError> error; // locked or unavailable keyring
        // Neither set: this account has no password in the keyring.
    };

    static Read readPassword(const QUuid &accountID);
    // Deletes the old item, then adds the new one. A locked or missing keyring is reported
    // before anything is deleted.
    static std::optional<KeychainError> savePassword(const QString &password,
                                                     const QUuid &accountID);
    // Never fails: a missing item or an unreachable keyring is ignored.
    static void deletePassword(const QUuid &accountID);

    static QString service();
    static QString accountText(const QUuid &accountID);
};

} // namespace solvane
