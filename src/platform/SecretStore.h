#pragma once

#include <QString>

#include <optional>

namespace solvane {

// Generic-password items in the desktop keyring (the Secret Service, over libsecret). An item
// is found by its two attributes "service" and "account" alone, as
// `secret-tool lookup service <service> account <account>` finds it, and lives in the
// default collection. Never prompts: a locked keyring is reported, not unlocked, because a
// prompt from a background sync or from the --mcp process would block with no one to answer.
// Synchronous; safe to call from any thread.
class SecretStore {
public:
    struct Error {
        enum class Kind {
            locked,      // the keyring (or the item) exists but is locked
            unavailable, // no Secret Service on the session bus, or no default keyring
            failed,      // the service answered with an error
        };
        Kind kind = Kind::failed;
        int code = 0;    // the D-Bus / libsecret error code, 0 when there is none
        QString detail;  // the service's own message, for diagnostics only
    };

    struct Lookup {
        std::optional<QString> secret; // the item's data as UTF-8 text
        std::optional<Error> error;    // set when the keyring could not be asked
        // Neither set: there is no such item (or its data is not valid UTF-8).
    };

    static Lookup lookup(const QString &service, const QString &account);
    // Replaces every unlocked item of (service, account) by one new item in the default
    // collection. Checks the collection before deleting, so a locked keyring loses nothing.
    static std::optional<Error> store(const QString &service, const QString &account,
                                      const QString &label, const QString &secret);
    static std::optional<Error> remove(const QString &service, const QString &account);
    // Opens the connection to the Secret Service and its encrypted session ahead of the first
    // lookup, which then finds both ready (libsecret keeps one per process). Nothing when there
    // is no session bus; failures are left for the first real call to report.
    static void warmUp();
};

} // namespace solvane
