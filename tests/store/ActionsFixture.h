#pragma once

#include "FakeImapServer.h"
#include "SessionTestSupport.h"

#include "model/MailCache.h"
#include "model/Preferences.h"
#include "store/ErrorText.h"
#include "store/MailStore.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace solvane::test {

// Points the data and config folders into `home` and trusts the test CA (the ca fixture).
inline void usePrivateHomeAndTestCA(const QTemporaryDir &home)
{
    QVERIFY(home.isValid());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    const QString ca = qEnvironmentVariable("SOLVANE_PEERS") + QStringLiteral("/ca/ca.pem");
    QVERIFY2(QFile::exists(ca), "the ca fixture has not run");
    qputenv("SOLVANE_EXTRA_CA_CERTS", ca.toUtf8());
}

// A raw message from `from` with a plain-text body.
inline QByteArray rawMessage(const QString &from, const QString &subject, const QString &body)
{
    return ("From: " + from + "\r\nTo: me@example.org\r\nSubject: " + subject
            + "\r\nDate: Fri, 01 Mar 2024 12:00:00 +0000\r\nMessage-ID: <" + subject.toLower().replace(' ', '.')
            + "@example.org>\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body + "\r\n")
        .toUtf8();
}

// The summary of a message of the account's folder of `kind`, as a sync would have stored it.
inline MessageSummary cachedSummary(const Account &account, MailboxKind kind, const QString &folder,
                                    quint32 uid, const QString &from = QStringLiteral("news@list.example"))
{
    MessageSummary s;
    s.accountID = account.id;
    s.kind = kind;
    s.folder = folder;
    s.uidValidity = 1;
    s.uid = uid;
    s.from = MailAddress{QStringLiteral("Sender"), from};
    s.subject = QStringLiteral("Message %1").arg(uid);
    s.date = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC).addSecs(60 * uid);
    // No size known: the planted raw files are shorter than any made-up size, and a cached
    // file shorter than its summary's size reads as missing.
    s.size = 0;
    return s;
}

// Removes everything inside the cache folder (the folder itself is made once per process), so
// each test function starts from nothing.
inline void clearCacheFolder()
{
    QDir dir(MailCache::directory());
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

inline bool cacheFolderIsEmpty()
{
    return QDir(MailCache::directory()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// One store over one account served by an in-memory IMAP server. The account, its folder map
// and its cached lists are written to the cache first, so the store loads them as at launch.
struct StoreFixture {
    static inline const QString user = QStringLiteral("actions");
    static inline const QString password = QStringLiteral("secret");

    FakeImapServer server;
    Account account;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;

    explicit StoreFixture(const FolderMap &folders,
                          const QMap<MailboxKind, QList<MessageSummary>> &lists = {},
                          std::optional<QString> sessionPassword = password)
    {
        server.addUser(user, password);
        account = localAccount(server.port(), user);
        create(folders, lists, sessionPassword);
    }

    void create(const FolderMap &folders, const QMap<MailboxKind, QList<MessageSummary>> &lists,
                std::optional<QString> sessionPassword)
    {
        MailCache::FolderSnapshot snapshot;
        snapshot.folders = folders;
        snapshot.messages = lists;
        const std::optional<QString> saveError = MailCache::saveAccounts({account});
        QVERIFY2(!saveError, qPrintable(saveError.value_or(QString())));
        QVERIFY(MailCache::saveSnapshot(snapshot, account.id));
        preferences = std::make_unique<Preferences>();
        MailStore::Environment environment;
        environment.passwords = [sessionPassword](const QUuid &) { return sessionPassword; };
        environment.timeout = 10;
        store = std::make_unique<MailStore>(preferences.get(), false, environment);
    }

    QList<MessageSummary> list(MailboxKind kind) const
    {
        return store->snapshots().value(account.id).messages.value(kind);
    }
    // The list as the cache file holds it now.
    QList<MessageSummary> savedList(MailboxKind kind) const
    {
        return MailCache::loadSnapshot(account.id).messages.value(kind);
    }
    int count(const QString &containing) const { return int(server.commands(containing).size()); }
};

// Folder maps: names the junk folder, so the session does not list folders on its own.
inline FolderMap fullMap()
{
    FolderMap map;
    map.sent = QStringLiteral("Sent");
    map.archive = QStringLiteral("Archive");
    map.trash = QStringLiteral("Trash");
    map.junk = QStringLiteral("Junk");
    return map;
}

inline void addStandardMailboxes(FakeImapServer &server)
{
    server.addMailbox(QStringLiteral("INBOX"));
    server.addMailbox(QStringLiteral("Sent"), QStringLiteral("\\Sent"));
    server.addMailbox(QStringLiteral("Archive"), QStringLiteral("\\Archive"));
    server.addMailbox(QStringLiteral("Trash"), QStringLiteral("\\Trash"));
    server.addMailbox(QStringLiteral("Junk"), QStringLiteral("\\Junk"));
}

// What an awaited store operation ended with.
template <typename T>
struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::optional<QString> error; // the failure's user-facing text
    bool done = false;
};

template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, Outcome<T> *outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome->value = true;
        } else
            outcome->value = co_await task;
    } catch (...) {
        outcome->error = errorText(std::current_exception());
    }
    outcome->done = true;
}

// Runs a store operation to its end on this thread's event loop. (An event loop started after
// an operation that ended at once would wait forever; polling the flag does not.)
template <typename T>
Outcome<T> runToEnd(QCoro::Task<T> task, int timeoutMs = 15000)
{
    Outcome<T> outcome;
    QCoro::Task<void> watcher = capture(std::move(task), &outcome);
    QElapsedTimer clock;
    clock.start();
    while (!outcome.done && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return outcome;
}

} // namespace solvane::test
