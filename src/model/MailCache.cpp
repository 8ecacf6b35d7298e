/*
 * Keeps accounts, folder snapshots and raw messages as files and reads them back. Paths are
 * derived from the account id or the summary, and the shared CacheWriter is asked about queued
 * writes by the same path. Direct saves and snapshot loads therefore wait for their path first,
 * message reads take queued bytes before the disk's, and removal waits for everything. Snapshots
 * are decoded from the text when possible and through a JSON document otherwise. Each account save
 * reads the current file again, to carry over the records it can't decode.
 */
#include "model/MailCache.h"

#include "model/CacheWriter.h"
#include "model/JsonFields.h"
#include "model/JsonText.h"
#include "platform/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace solvane {
namespace {

QByteArray compact(const QJsonDocument &document)
{
    return document.toJson(QJsonDocument::Compact);
}

QString saveFailedText(const QString &reason)
{
    return QStringLiteral("The account list couldn't be saved (%1).").arg(reason);
}

// As FolderMap::fromJson: "inbox" a string, the other roles a string or null, other members
// ignored. False also for anything the document reader must decide (see JsonText).
bool readFolderMapText(JsonText &text, FolderMap &out)
{
    // The position of a name here is also its position in `roles` and its bit in `seen`, so the
    // two arrays must stay in the same order.
    static constexpr QLatin1StringView names[] = {
        QLatin1StringView("archive"), QLatin1StringView("inbox"), QLatin1StringView("junk"),
        QLatin1StringView("sent"), QLatin1StringView("trash")};
    FolderMap map;
    constexpr int inbox = 1;
    // The inbox has no slot because it is a plain string, not an optional one. The callback tests
    // for its index first, so the null pointer is never dereferenced.
    std::optional<QString> *roles[] = {&map.archive, nullptr, &map.junk, &map.sent, &map.trash};
    quint32 seen = 0;
    const bool read = text.namedMembers(names, seen, [&](qsizetype index) {
        return index == inbox ? text.string(map.inbox) : text.optionalString(*roles[index]);
    });
    // The shift binds tighter than the mask: inbox is index 1, so bit value 2 must be set in
    // `seen`. The other roles may be missing.
    if (!read || !(seen & 1 << inbox))
        return false;
    // `out` is written only after a complete read, so a failure leaves it as it was.
    out = std::move(map);
    return true;
}

} // namespace

// --- snapshot JSON -------------------------------------------------------------------------

QJsonObject MailCache::FolderSnapshot::toJson() const
{
    QJsonArray pairs;
    for (MailboxKind kind : allMailboxKinds()) {
        const auto list = messages.constFind(kind);
        // A kind missing from the map is left out, but a kind with an empty list is written. An
        // inbox of two summaries and an empty trash give ["inbox", [s1, s2], "trash", []], so the
        // difference survives a reload.
        if (list == messages.cend())
            continue;
        QJsonArray summaries;
        for (const MessageSummary &summary : *list)
            summaries.append(summary.toJson());
        pairs.append(rawValue(kind));
        pairs.append(summaries);
    }
    QJsonObject o{{QLatin1String("messages"), pairs}};
    if (folders)
        o.insert(QLatin1String("folders"), folders->toJson());
    return o;
}

std::optional<MailCache::FolderSnapshot> MailCache::FolderSnapshot::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    FolderSnapshot snapshot;
    const QJsonValue folders = o.value(QLatin1String("folders"));
    // Missing and null both mean that the folder map is not resolved yet. A map that is there but
    // malformed fails the whole snapshot instead of passing for an unresolved one.
    if (!folders.isUndefined() && !folders.isNull()) {
        snapshot.folders = FolderMap::fromJson(folders);
        if (!snapshot.folders)
            return std::nullopt;
    }
    // Const, so that indexing and iterating read the document's arrays in place instead of
    // detaching (copying) them.
    const QJsonValue messages = o.value(QLatin1String("messages"));
    if (!messages.isArray())
        return std::nullopt;
    const QJsonArray pairs = messages.toArray();
    // An even length is what makes the read at i + 1 in the loop below stay in range.
    if (pairs.size() % 2 != 0)
        return std::nullopt;
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        const QJsonValue raw = pairs.at(i);
        const auto kind = raw.isString() ? mailboxKindFromRaw(raw.toString()) : std::nullopt;
        const QJsonValue entries = pairs.at(i + 1);
        if (!kind || !entries.isArray())
            return std::nullopt;
        const QJsonArray array = entries.toArray();
        QList<MessageSummary> list;
        list.reserve(array.size());
        // Each summary is decoded in place in the list's new last element. A half-filled element
        // does no harm, since a failure drops the whole list.
        for (const QJsonValueConstRef entry : array)
            if (!MessageSummary::fromJson(entry, list.emplace_back()))
                return std::nullopt;
        snapshot.messages.insert(*kind, std::move(list)); // a repeated kind: the later wins
    }
    return snapshot;
}

std::optional<MailCache::FolderSnapshot> MailCache::FolderSnapshot::fromJsonText(QByteArrayView json)
{
    JsonText text(json);
    FolderSnapshot snapshot;
    bool hasFolders = false;
    bool hasMessages = false;
    const bool read = text.members([&](QByteArrayView name) {
        if (name == "folders") {
            // std::exchange gives the flag's former value, so the first "folders" is read and a
            // second one fails the callback. Repeated members are thus left to fromJson.
            return !std::exchange(hasFolders, true) && text.nullOr(snapshot.folders, [&](FolderMap &folders) {
                return readFolderMapText(text, folders);
            });
        }
        if (name != "messages")
            return text.skip();
        if (std::exchange(hasMessages, true))
            return false;
        // Holds the state between array elements: empty means that a kind's name comes next, set
        // means that its list does. For ["inbox", [...]] the first call sets it, and the second
        // reads the list and clears it again. An array of odd length ends with it still set, which
        // fails the read after the last element.
        std::optional<MailboxKind> kind;
        return text.elements([&] {
            if (!kind) {
                QString raw;
                kind = text.string(raw) ? mailboxKindFromRaw(raw) : std::nullopt;
                return kind.has_value();
            }
            QList<MessageSummary> list;
            if (!text.elements([&] { return MessageSummary::fromJsonText(text, list.emplace_back()); }))
                return false;
            list.squeeze(); // lists are held for the whole run: no room left over from growing
            // Inserting replaces an earlier list of the same kind, so a repeated kind ends as it
            // does in fromJson.
            snapshot.messages.insert(*std::exchange(kind, std::nullopt), std::move(list));
            return true;
        }) && !kind; // a kind without its list
    });
    // Text after the closing brace also fails here, so that a file with something appended isn't
    // accepted on its first part alone.
    if (!read || !hasMessages || !text.atEnd())
        return std::nullopt;
    return snapshot;
}

// --- locations -----------------------------------------------------------------------------

QString MailCache::directory()
{
    return PrivateFiles::dataDirectory();
}

QString MailCache::accountsPath()
{
    return directory() + QStringLiteral("/accounts.json");
}

QString MailCache::snapshotPath(const QUuid &accountID)
{
    return directory() + QStringLiteral("/lists/") + json::uuidText(accountID)
        + QStringLiteral(".json");
}

QString MailCache::messageFolder(const QUuid &accountID)
{
    return directory() + QStringLiteral("/messages/") + json::uuidText(accountID);
}

QString MailCache::messageFileName(const MessageSummary &summary)
{
    // Base64 keeps any server folder name (slashes, dots, "..") out of the path; the two
    // replaced characters are the ones a file name cannot hold or shells treat specially.
    QByteArray folder = summary.folder.toUtf8().toBase64();
    // The folder "INBOX" encodes to "SU5CT1g=", so with UIDVALIDITY 7 and UID 42 the name is
    // "SU5CT1g=-7-42.eml". The padding sign stays. The pattern for stale message files must accept
    // every character this name can hold.
    folder.replace('/', '_').replace('+', '-');
    return QString::fromLatin1(folder) + QLatin1Char('-') + QString::number(summary.uidValidity)
        + QLatin1Char('-') + QString::number(summary.uid) + QStringLiteral(".eml");
}

QString MailCache::messageURL(const MessageSummary &summary)
{
    return messageFolder(summary.accountID) + QLatin1Char('/') + messageFileName(summary);
}

// --- raw messages --------------------------------------------------------------------------

namespace {

bool isWhole(qint64 length, const MessageSummary &summary)
{
    // A longer file counts as whole too; only one shorter than the summary's size is refused. With
    // a size of 0 any length passes.
    return length >= summary.size;
}

} // namespace

bool MailCache::saveMessage(const QByteArray &raw, const MessageSummary &summary)
{
    const QString path = messageURL(summary);
    CacheWriter::shared().waitFor(path); // a write still waiting must not land over this one
    PrivateFiles::makeDirectory(messageFolder(summary.accountID));
    return PrivateFiles::writeAtomically(path, raw);
}

void MailCache::saveMessageLater(const QByteArray &raw, const MessageSummary &summary)
{
    CacheWriter::shared().write(messageFolder(summary.accountID), messageURL(summary), raw,
                                PrivateFiles::Durability::unsynced);
}

std::optional<QByteArray> MailCache::readMessage(const MessageSummary &summary)
{
    const QString path = messageURL(summary);
    // Queued bytes come first, because the disk may still hold an older file or none. The length
    // check below applies to either source, and queued bytes that are too short are not replaced
    // by the disk's.
    std::optional<QByteArray> raw = CacheWriter::shared().pendingBytes(path);
    if (!raw)
        raw = PrivateFiles::readWhole(path, maxMessageBytes);
    if (raw && !isWhole(raw->size(), summary))
        return std::nullopt;
    return raw;
}

bool MailCache::hasMessage(const MessageSummary &summary)
{
    const QString path = messageURL(summary);
    if (CacheWriter::shared().isPending(path))
        return true;
    const QFileInfo file(path);
    return file.exists() && isWhole(file.size(), summary);
}

// --- snapshots -----------------------------------------------------------------------------

bool MailCache::saveSnapshot(const FolderSnapshot &snapshot, const QUuid &accountID)
{
    const QString path = snapshotPath(accountID);
    // An older snapshot still in the queue would otherwise be written after this one and replace
    // it.
    CacheWriter::shared().waitFor(path);
    PrivateFiles::makeDirectory(directory() + QStringLiteral("/lists"));
    return PrivateFiles::writeAtomically(path, compact(QJsonDocument(snapshot.toJson())));
}

void MailCache::saveSnapshotLater(const FolderSnapshot &snapshot, const QUuid &accountID)
{
    // The copy shares the lists' data with the store's; encoding only reads it.
    CacheWriter::shared().write(
        directory() + QStringLiteral("/lists"), snapshotPath(accountID),
        [snapshot] { return compact(QJsonDocument(snapshot.toJson())); },
        PrivateFiles::Durability::synced);
}

void MailCache::waitForWrites()
{
    CacheWriter::shared().waitForAll();
}

MailCache::FolderSnapshot MailCache::loadSnapshot(const QUuid &accountID)
{
    // Finishes a save queued earlier for this account, so that the read below sees it and not the
    // file it replaces.
    CacheWriter::shared().waitFor(snapshotPath(accountID));
    const auto bytes = PrivateFiles::readWhole(snapshotPath(accountID), maxSnapshotBytes);
    if (!bytes)
        return {};
    // The writer's own form is read straight from the text; anything else goes through the
    // document, which has the last word.
    if (std::optional<FolderSnapshot> snapshot = FolderSnapshot::fromJsonText(*bytes))
        return std::move(*snapshot);
    // Text that doesn't parse gives a null document, whose object is empty. That object has no
    // "messages" array, so fromJson refuses it and the caller gets the empty snapshot.
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    return FolderSnapshot::fromJson(document.object()).value_or(FolderSnapshot{});
}

// --- accounts ------------------------------------------------------------------------------

MailCache::RawAccounts MailCache::readAccountsFile()
{
    RawAccounts raw;
    // Recorded apart from the read, so that callers can tell a missing file from one that couldn't
    // be used: `exists` without `isArray` covers a failed read, bad JSON and JSON of another
    // shape.
    raw.exists = QFileInfo::exists(accountsPath());
    const auto bytes = PrivateFiles::readWhole(accountsPath(), maxAccountsFileBytes);
    if (!bytes)
        return raw;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return raw;
    raw.isArray = true;
    // One bad record doesn't spoil the rest. Those that fail to decode are kept as raw JSON, which
    // saveAccounts needs to write them back unchanged.
    for (const QJsonValue &record : document.array()) {
        if (auto account = Account::fromJson(record))
            raw.accounts.append(std::move(*account));
        else
            raw.unreadable.append(record);
    }
    return raw;
}

MailCache::AccountsFile MailCache::loadAccounts()
{
    RawAccounts raw = readAccountsFile();
    AccountsFile file;
    file.accounts = std::move(raw.accounts);
    file.unreadableRecords = int(raw.unreadable.size());
    // A missing file is not unreadable, just an empty account list. A file holding {} is, since it
    // exists but is no array.
    file.unreadable = raw.exists && !raw.isArray;
    return file;
}

std::optional<QString> MailCache::saveAccounts(const QList<Account> &accounts)
{
    // Only the undecoded records of the current file are used. An account that decodes but isn't
    // in `accounts` is not carried over, which is how a removed account leaves the file.
    const RawAccounts current = readAccountsFile();
    if (current.exists && !current.isArray) {
        // Not ours to understand, but maybe the user's only copy: keep it beside the new file.
        const QString aside = accountsPath() + QStringLiteral(".unreadable-")
            + QString::number(QDateTime::currentMSecsSinceEpoch());
        // Must come before the write below, which would replace the old file. If the move fails,
        // the save stops with that file still in place.
        if (!QFile::rename(accountsPath(), aside))
            return saveFailedText(QStringLiteral("the unreadable old file could not be moved aside"));
    }
    QJsonArray records;
    for (const Account &account : accounts)
        records.append(account.toJson());
    // Ids are compared in the form uuidText gives. The kept records' ids are parsed and written
    // out again below, so that a different spelling of the same id still matches.
    QSet<QString> written;
    for (const Account &account : accounts)
        written.insert(json::uuidText(account.id));
    for (const QJsonValue &kept : current.unreadable) {
        // The caller's record for an id is the truth for that id.
        const auto id = json::uuidFromText(kept.toObject().value(QLatin1String("id")).toString());
        // A record without a usable id is kept, as nothing shows that it was replaced. If an
        // undecoded record has id A, saving account A drops it, while saving only account B writes
        // it after B.
        if (!id || !written.contains(json::uuidText(*id)))
            records.append(kept);
    }
    QString reason;
    if (!PrivateFiles::writeAtomically(accountsPath(), compact(QJsonDocument(records)), &reason))
        return saveFailedText(reason);
    return std::nullopt;
}

void MailCache::removeAccountFiles(const QUuid &accountID)
{
    // A write still waiting would bring the files back after their removal.
    CacheWriter::shared().waitForAll();
    QFile::remove(snapshotPath(accountID));
    QDir(messageFolder(accountID)).removeRecursively();
}

// --- stale temporary files -----------------------------------------------------------------

namespace {

// What the atomic writer appends to the name it replaces.
constexpr QLatin1StringView temporarySuffix("\\.[A-Za-z0-9]{6}");
// Upper-case hex only: matching is case-sensitive, so names in another spelling are passed over.
constexpr QLatin1StringView uuidPattern(
    "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

// Deletes the matching files directly inside `folder`, without going into subfolders, and counts
// only those really removed. A folder that doesn't exist lists no entries and gives 0. A file
// changed exactly at `cutoff` stays.
int removeMatching(const QString &folder, const QRegularExpression &name, const QDateTime &cutoff)
{
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // Only plain files: a link of that name is left alone, whatever it points at.
        if (entry.isSymLink() || !name.match(entry.fileName()).hasMatch()
            || entry.lastModified() >= cutoff)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace

int MailCache::removeStaleTemporaryFiles(const QDateTime &cutoff)
{
    // The anchors make the six-character ending compulsory: "accounts.json.aB3xY9" matches, the
    // live "accounts.json" doesn't. Neither does a file set aside by saveAccounts, whose ending is
    // longer and holds a hyphen.
    static const QRegularExpression accounts(
        QStringLiteral("^accounts\\.json") + temporarySuffix + QLatin1Char('$'));
    static const QRegularExpression list(
        QLatin1Char('^') + uuidPattern + QStringLiteral("\\.json") + temporarySuffix + QLatin1Char('$'));
    // Follows messageFileName: Base64 with its two replacements and padding, then two numbers. A
    // change to that name needs the same change here, or its leftovers are no longer found.
    static const QRegularExpression message(
        QStringLiteral("^[A-Za-z0-9_=-]+-[0-9]+-[0-9]+\\.eml") + temporarySuffix + QLatin1Char('$'));
    static const QRegularExpression uuidFolder(QLatin1Char('^') + uuidPattern + QLatin1Char('$'));

    int removed = removeMatching(directory(), accounts, cutoff);
    removed += removeMatching(directory() + QStringLiteral("/lists"), list, cutoff);
    const QString messages = directory() + QStringLiteral("/messages");
    const QFileInfoList folders = QDir(messages).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    // QDir::Dirs also lists links to folders. Skipping them keeps the sweep from deleting files in
    // a place outside the cache.
    for (const QFileInfo &folder : folders)
        if (!folder.isSymLink() && uuidFolder.match(folder.fileName()).hasMatch())
            removed += removeMatching(folder.filePath(), message, cutoff);
    return removed;
}

} // namespace solvane
