#pragma once

#include "model/Account.h"
#include "model/FolderMap.h"
#include "model/MailboxKind.h"
#include "model/MessageSummary.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace solvane {

// The on-disk mail cache under the data folder:
//   accounts.json                      the account records, in the store's order
//   lists/<UUID>.json                  one account's folder map and message lists
//   messages/<UUID>/<name>.eml         raw messages exactly as fetched
// Folders are 0700 and files 0600; every write replaces its file atomically, so the windowed
// program and the --mcp process can write the same files (the last writer wins). Passwords
// are never written here.
class MailCache {
public:
    // One account's cached state: its folder map (absent until first resolved) and its message
    // lists by kind.
    struct FolderSnapshot {
        std::optional<FolderMap> folders;
        QMap<MailboxKind, QList<MessageSummary>> messages;

        // "messages" is one flat array alternating a kind's raw value and that kind's list.
        QJsonObject toJson() const;
        // Strict: one malformed summary, an unknown kind or an odd-length array fails it all.
        static std::optional<FolderSnapshot> fromJson(const QJsonValue &value);
        // The same straight from a file's JSON text, without building a document: what it
        // gives, fromJson over the parsed text gives too. Nothing when it fails, and also when
        // the text is not in the plain form JsonText reads: fromJson then decides.
        static std::optional<FolderSnapshot> fromJsonText(QByteArrayView json);
        bool operator==(const FolderSnapshot &) const = default;
    };

    // What reading the accounts file found.
    struct AccountsFile {
        QList<Account> accounts;   // every record that decoded, in file order
        int unreadableRecords = 0; // records kept in the file as they are (see saveAccounts)
        bool unreadable = false;   // the file exists but is not a JSON array (or is too big)
    };

    // Bounds on files read back: a cache file is ours, but a damaged or planted one must not
    // take the process's memory.
    static constexpr qint64 maxAccountsFileBytes = 32 * 1024 * 1024;
    static constexpr qint64 maxSnapshotBytes = 128 * 1024 * 1024;
    static constexpr qint64 maxMessageBytes = 256 * 1024 * 1024;

    static QString directory();
    static QString accountsPath();
    static QString snapshotPath(const QUuid &accountID);
    static QString messageFolder(const QUuid &accountID);
    // base64(folder as UTF-8) with "/"→"_" and "+"→"-", "-", UIDVALIDITY, "-", UID, ".eml".
    static QString messageFileName(const MessageSummary &summary);
    // Where the raw message of `summary` lives; touches nothing.
    static QString messageURL(const MessageSummary &summary);

    static bool saveMessage(const QByteArray &raw, const MessageSummary &summary);
    // The same on the cache writer's thread, without waiting for the disk: a body can be
    // fetched again, and one cut short by a power loss reads as missing (see readMessage).
    static void saveMessageLater(const QByteArray &raw, const MessageSummary &summary);
    // The raw message; nothing when it is missing, unreadable, or shorter than the size the
    // summary holds (a file cut short is no shorter message).
    static std::optional<QByteArray> readMessage(const MessageSummary &summary);
    // Whether a whole raw message is there (or on its way to disk), by readMessage's rule.
    static bool hasMessage(const MessageSummary &summary);

    static bool saveSnapshot(const FolderSnapshot &snapshot, const QUuid &accountID);
    // The same encoded and written on the cache writer's thread, still waiting for the disk.
    static void saveSnapshotLater(const FolderSnapshot &snapshot, const QUuid &accountID);
    // Blocks until every write handed to the cache writer is done (before the process ends).
    static void waitForWrites();
    // Missing, unreadable or undecodable: the empty snapshot.
    static FolderSnapshot loadSnapshot(const QUuid &accountID);

    // Writes `accounts`, followed by every record of the current file that this version could
    // not decode, unchanged: a record from a newer version or with one bad field must not be
    // lost by the next write. A file that is not an array at all is moved aside first (to
    // "accounts.json.unreadable-<time>"). Returns the failure's text, nothing on success.
    static std::optional<QString> saveAccounts(const QList<Account> &accounts);
    static AccountsFile loadAccounts();

    // Removes the account's snapshot and its whole message folder; missing ones are no error.
    static void removeAccountFiles(const QUuid &accountID);

    // Removes the temporary files an atomic write leaves when the process is killed during
    // it: a cache file's own name (accounts.json, lists/<UUID>.json, messages/<UUID>/*.eml)
    // followed by "." and six letters or digits, last changed before `cutoff` (a younger one
    // may be another process's write under way). Nothing else is touched. Returns how many
    // went.
    static int removeStaleTemporaryFiles(const QDateTime &cutoff);

private:
    struct RawAccounts {
        QList<Account> accounts;
        QJsonArray unreadable;
        bool exists = false;
        bool isArray = false;
    };
    static RawAccounts readAccountsFile();
};

} // namespace solvane
