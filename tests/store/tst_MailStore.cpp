// The store's state: what notifies, loading from cache folders, the launch back-fill of
// sign-in codes, and the merge of fetched folder windows.
#include "StoreTestSupport.h"

#include "model/Preferences.h"
#include "store/MailStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <future>

using namespace solvane;
using namespace solvane::test;

using StoreAction = std::function<void(MailStore &)>;
// Checks MailStore by counting its change signals, starting it over prepared cache folders and
// feeding it folder windows by hand instead of from a server. The slots share one temporary home
// and one Preferences object, but the cache is emptied before each run and a slot that needs a
// store makes its own. Files a store should find must be written before it is constructed, since
// it loads the cache at that point. The declaration lets an action on a store be a column of the
// data table.
Q_DECLARE_METATYPE(StoreAction)

namespace {

// The code stands in the body and not in the subject, so a summary that ends up with 482913 can
// only have got it from the saved raw message.
const QByteArray codeMail = "From: Service <no-reply@service.example>\r\n"
                            "Subject: Your account\r\n"
                            "Content-Type: text/plain; charset=utf-8\r\n\r\n"
                            "Your verification code is 482913. It expires in 10 minutes.\r\n";
const QByteArray plainMail = "From: Friend <friend@example.org>\r\n"
                             "Subject: Lunch\r\n\r\nSee you at noon.\r\n";

// Wraps a message list as the result of a folder fetch, with an empty folder map, so that merge
// can be called without a session or a server.
AccountSession::FolderResult fetched(QList<MessageSummary> messages)
{
    return {FolderMap{}, std::move(messages)};
}

} // namespace

class TestMailStore : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Created in initTestCase and not with the object, because the environment must point into
    // home first. Declared after home, so it is destroyed before the temporary folder is removed.
    std::unique_ptr<Preferences> preferences;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Both XDG variables are redirected before Preferences or a store exists, which keeps code
        // that follows them out of the user's own folders.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        preferences = std::make_unique<Preferences>();
    }
    // QtTest calls this before each data row as well as before each plain slot, so accounts or
    // messages saved by one run are not found by the next.
    void init() { clearCache(); }

    // Pins down which setters compare and which signal regardless. Setting an equal value gives 0
    // where the setter compares and 1 where it does not; an edit in place signals even when it
    // changes nothing.
    void notifiesAsTheFieldsSay_data()
    {
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<StoreAction>("action");
        QTest::addColumn<int>("notifications");
        // The actions capture this id by value, since they run after this function has returned.
        const QUuid id = QUuid::createUuid();
        // The StoreAction parameter converts each lambda to the column's type. Streamed directly,
        // a lambda would have a type of its own and not match the column.
        auto row = [](const char *name, const char *signal, StoreAction action, int count) {
            QTest::newRow(name) << QByteArray(signal) << action << count;
        };
        row("same accounts", SIGNAL(accountsChanged()), [](MailStore &s) { s.setAccounts(s.accounts()); }, 0);
        row("other accounts", SIGNAL(accountsChanged()),
            [](MailStore &s) { s.setAccounts({makeAccount(QStringLiteral("a@b.c"), Provider::ID::other)}); }, 1);
        row("same syncing set", SIGNAL(syncingChanged()), [](MailStore &s) { s.setSyncing(s.syncing()); }, 0);
        // The second insert leaves the set as it was but still signals, hence 2, while setting an
        // equal set in the row above gives 0.
        row("syncing inserted in place twice", SIGNAL(syncingChanged()),
            [id](MailStore &s) { s.insertSyncing(id); s.insertSyncing(id); }, 2);
        row("same snapshots", SIGNAL(snapshotsChanged()), [](MailStore &s) { s.setSnapshots(s.snapshots()); }, 1);
        row("same problems", SIGNAL(problemsChanged()), [](MailStore &s) { s.setProblems(s.problems()); }, 0);
        row("problem removed in place though absent", SIGNAL(problemsChanged()),
            [id](MailStore &s) { s.removeProblem(id); }, 1);
        row("no refresh over no refresh", SIGNAL(lastRefreshChanged()),
            [](MailStore &s) { s.setLastRefresh(QDateTime()); }, 0);
        // The first call goes from no time to base() and signals; the second finds an equal time
        // and stays silent, so the total is 1.
        row("a refresh time twice", SIGNAL(lastRefreshChanged()), [](MailStore &s) {
            s.setLastRefresh(base());
            s.setLastRefresh(base());
        }, 1);
        row("same sessions", SIGNAL(sessionsChanged()), [](MailStore &s) { s.setSessions(s.sessions()); }, 1);
        row("same parsed", SIGNAL(parsedChanged()), [](MailStore &s) { s.setParsed(s.parsed()); }, 1);
        row("same parsed order", SIGNAL(parsedOrderChanged()), [](MailStore &s) { s.setParsedOrder(s.parsedOrder()); }, 0);
        row("same pending removals", SIGNAL(pendingRemovalsChanged()),
            [](MailStore &s) { s.setPendingRemovals(s.pendingRemovals()); }, 0);
        row("no loop over no loop", SIGNAL(refreshLoopChanged()), [](MailStore &s) { s.setRefreshLoop({}); }, 0);
        row("a new loop", SIGNAL(refreshLoopChanged()),
            [](MailStore &s) { s.setRefreshLoop(std::make_shared<RefreshLoop>()); }, 1);
        row("no search over no search", SIGNAL(serverSearchChanged()),
            [](MailStore &s) { s.setServerSearch(std::nullopt); }, 1);
        row("same unsubscribing", SIGNAL(unsubscribingChanged()),
            [](MailStore &s) { s.setUnsubscribing(s.unsubscribing()); }, 0);
        row("new-mail handler", SIGNAL(onNewMailChanged()), [](MailStore &s) { s.setOnNewMail({}); }, 1);
    }
    void notifiesAsTheFieldsSay()
    {
        QFETCH(QByteArray, signal);
        QFETCH(StoreAction, action);
        QFETCH(int, notifications);
        MailStore store(preferences.get(), false);
        // Attached after construction, so signals sent while the store loads are not counted, and
        // before the action, so none of its own are missed.
        QSignalSpy spy(&store, signal.constData());
        action(store);
        QCOMPARE(spy.count(), notifications);
    }

    void firstLaunchIsEmpty()
    {
        MailStore store(preferences.get(), false);
        QVERIFY(store.accounts().isEmpty());
        QVERIFY(store.snapshots().isEmpty());
        QVERIFY(store.sessions().isEmpty());
        QVERIFY(!store.lastRefresh().isValid());
        QVERIFY(!store.serverSearch());
        QCOMPARE(store.unreadCount(MailScope::everything()), 0);
    }

    void unreadableAccountsFileGivesNoAccounts()
    {
        // QFile does not create missing folders, and the cache has just been cleared, so the
        // folder is made first.
        QDir().mkpath(MailCache::directory());
        QFile file(MailCache::accountsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
        file.close();
        MailStore store(preferences.get(), false);
        QVERIFY(store.accounts().isEmpty());
        // A damaged accounts file is treated like a missing one: the store starts empty and
        // reports no problem for it.
        QVERIFY(store.problems().isEmpty());
    }

    // Two accounts on disk: the first with its lists and raw messages, the second whose list
    // file is missing. Read by the store as it is made, or read ahead on another thread (as
    // the windowed program does while it starts) and handed to it.
    void loadsCacheFoldersAndRederivesCodes_data()
    {
        QTest::addColumn<bool>("readAhead");
        QTest::newRow("read by the store") << false;
        QTest::newRow("read ahead on another thread") << true;
    }
    void loadsCacheFoldersAndRederivesCodes()
    {
        QFETCH(bool, readAhead);
        const Account first = makeAccount(QStringLiteral("me@gmail.com"), Provider::ID::gmail);
        const Account second = makeAccount(QStringLiteral("me@firma.pl"), Provider::ID::other);
        // Negated, unlike saveSnapshot and saveMessage below: here a true result means that saving
        // failed.
        QVERIFY(!MailCache::saveAccounts({first, second}));

        MessageSummary stale = makeSummary(first, MailboxKind::inbox, 1, 0);
        stale.signInCode = QStringLiteral("111111"); // no raw file, nothing in the subject
        MessageSummary fromBody = makeSummary(first, MailboxKind::inbox, 2, 1);
        fromBody.signInCode = QStringLiteral("000000");
        MessageSummary noCode = makeSummary(first, MailboxKind::inbox, 3, 2);
        // Has a wrong code and a raw message holding 482913, just like fromBody, but lies in the
        // sent folder. It must keep 222222, which shows that the back-fill leaves sent mail alone.
        MessageSummary sentCode = makeSummary(first, MailboxKind::sent, 4, 3);
        sentCode.signInCode = QStringLiteral("222222");
        MailCache::FolderSnapshot snapshot;
        snapshot.folders = FolderMap{};
        snapshot.folders->sent = QStringLiteral("sent");
        snapshot.messages.insert(MailboxKind::inbox, {stale, fromBody, noCode});
        snapshot.messages.insert(MailboxKind::sent, {sentCode});
        QVERIFY(MailCache::saveSnapshot(snapshot, first.id));
        QVERIFY(MailCache::saveMessage(codeMail, fromBody));
        QVERIFY(MailCache::saveMessage(codeMail, noCode)); // holds a code but had none: left alone
        QVERIFY(MailCache::saveMessage(codeMail, sentCode));

        MailStore::Environment environment;
        int reads = 0;
        if (readAhead) {
            // Started after the files are written, or the thread could read a half-made cache. The
            // future is shared because the lambda holding it must be copyable and calls get() on a
            // const capture, neither of which a plain std::future allows.
            const std::shared_future<MailStore::CacheAtStart> cache =
                std::async(std::launch::async, &MailStore::CacheAtStart::read).share();
            environment.cacheAtStart = [cache, &reads] { ++reads; return cache.get(); };
        }
        MailStore store(preferences.get(), false, environment);
        // The store must take the prepared cache exactly once; in the other row no callback is set
        // and the counter stays 0.
        QCOMPARE(reads, readAhead ? 1 : 0);
        QCOMPARE(store.accounts(), (QList<Account>{first, second}));
        QCOMPARE(store.sessions().size(), 2);
        QVERIFY(store.sessions().value(first.id)->folders == snapshot.folders);
        QVERIFY(!store.sessions().value(second.id)->folders);
        // Asked separately because value() returns a default snapshot for an absent key too. An
        // account without a list file still gets an entry, and a session whose folder map is
        // unset.
        QVERIFY(store.snapshots().contains(second.id));
        QCOMPARE(store.snapshots().value(second.id), MailCache::FolderSnapshot{});

        const auto inbox = store.snapshots().value(first.id).messages.value(MailboxKind::inbox);
        QCOMPARE(inbox.size(), 3);
        QCOMPARE(inbox[0].signInCode, std::nullopt);
        QCOMPARE(inbox[1].signInCode, std::optional<QString>(QStringLiteral("482913")));
        QCOMPARE(inbox[2].signInCode, std::nullopt);
        const auto sent = store.snapshots().value(first.id).messages.value(MailboxKind::sent);
        QCOMPARE(sent[0].signInCode, std::optional<QString>(QStringLiteral("222222")));
        // The change is on disk too.
        QCOMPARE(MailCache::loadSnapshot(first.id), store.snapshots().value(first.id));
    }

    // A real account is saved first, so that there is something on disk for demo mode to ignore.
    void demoModeReadsNothing()
    {
        const Account account = makeAccount(QStringLiteral("me@gmail.com"), Provider::ID::gmail);
        QVERIFY(!MailCache::saveAccounts({account}));
        MailStore store(preferences.get(), true);
        QVERIFY(store.isDemo());
        // The made-up accounts only, never the cached one.
        QCOMPARE(store.accounts().size(), 6);
        for (const Account &demo : store.accounts())
            QVERIFY(demo.id != account.id);
        QVERIFY(store.sessions().isEmpty());
        // Asking for the loop in demo mode must do nothing, so refreshLoop() is still empty
        // afterwards.
        store.startRefreshLoop();
        QVERIFY(!store.refreshLoop());
    }

    // With a cached list, mail must be later than ten minutes before the newest cached message:
    // 12:00 gives a limit of 11:50, so 11:55 is new, while 11:50 itself and 11:49 are not. Without
    // one the limit is six hours before now: 18:00 gives 12:00, so 12:01 is new and 12:00 is not.
    void newMailTest_data()
    {
        QTest::addColumn<int>("previousNewest"); // minutes after base(); -1: empty list
        QTest::addColumn<int>("now");
        QTest::addColumn<int>("date");
        QTest::addColumn<bool>("seen");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("isNew");
        // Newest cached at 12:00, now 12:30.
        QTest::newRow("inside the folder window") << 0 << 30 << -5 << false << false << true;
        QTest::newRow("before the folder window") << 0 << 30 << -11 << false << false << false;
        QTest::newRow("exactly on the folder limit") << 0 << 30 << -10 << false << false << false;
        QTest::newRow("read mail") << 0 << 30 << 20 << true << false << false;
        QTest::newRow("already cached") << 0 << 30 << 20 << false << true << false;
        // Empty previous list, now 18:00: only the six-hour clock window counts.
        QTest::newRow("empty list, inside six hours") << -1 << 360 << 1 << false << false << true;
        QTest::newRow("empty list, before six hours") << -1 << 360 << -1 << false << false << false;
        QTest::newRow("empty list, exactly six hours") << -1 << 360 << 0 << false << false << false;
    }
    void newMailTest()
    {
        QFETCH(int, previousNewest);
        QFETCH(int, now);
        QFETCH(int, date);
        QFETCH(bool, seen);
        QFETCH(bool, cached);
        QFETCH(bool, isNew);
        const Account account = makeAccount(QStringLiteral("me@gmail.com"), Provider::ID::gmail);
        MessageSummary summary = makeSummary(account, MailboxKind::inbox, 9, date);
        summary.isSeen = seen;
        QHash<QString, MessageSummary> previous;
        // Stands for the newest date when nothing is cached, the case a row marks with -1.
        QDateTime latest = MessageSummary::distantPast();
        if (previousNewest >= 0) {
            const MessageSummary old = makeSummary(account, MailboxKind::inbox, 1, previousNewest);
            previous.insert(old.id(), old);
            latest = old.date;
        }
        // latest is left as it was, so a message dated 12:20 still passes the time limit and only
        // its id in previous can make it old.
        if (cached)
            previous.insert(summary.id(), summary);
        QCOMPARE(MailStore::isNewMail(summary, previous, latest, base().addSecs(60 * now)), isNew);
    }

    void mergeCarriesBodyFieldsAndReportsArrivals()
    {
        const Account account = makeAccount(QStringLiteral("me@gmail.com"), Provider::ID::gmail);
        MailStore store(preferences.get(), false);
        // merge is given no time, so the messages are dated from the real clock to count as
        // recent.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto recent = [&](quint32 uid, int minutesAgo) {
            MessageSummary s = makeSummary(account, MailboxKind::inbox, uid, 0);
            s.date = now.addSecs(-60 * minutesAgo);
            return s;
        };

        // The first merge of a kind is the mailbox as it was: nothing is new.
        MessageSummary one = recent(1, 3);
        QVERIFY(store.merge(fetched({one}), MailboxKind::inbox, account.id).isEmpty());
        QVERIFY(store.hasFolder(MailboxKind::inbox, MailScope::account(account.id)));
        QVERIFY(!store.hasFolder(MailboxKind::sent, MailScope::account(account.id)));

        // The body fields of the cached copy survive; flags follow the server.
        MailCache::FolderSnapshot snapshot = store.snapshots().value(account.id);
        // Refers into the local copy, so these edits reach the store only through setSnapshot
        // below.
        MessageSummary &cached = snapshot.messages[MailboxKind::inbox][0];
        cached.snippet = QStringLiteral("cached preview");
        cached.hasAttachments = true;
        cached.signInCode = QStringLiteral("123456");
        store.setSnapshot(account.id, snapshot);
        store.insertPendingRemoval(one.id());
        const QString otherFolderKey = MessageSummary::key(account.id, QStringLiteral("Archive"), 7, 1);
        store.insertPendingRemoval(otherFolderKey);

        // Copied from one, which never received the snippet or the code, so finding them after the
        // merge proves they were carried over from the cache. The two flags are set against the
        // cached copy: isSeen must follow the fetch, hasAttachments must not.
        MessageSummary refetched = one;
        refetched.isSeen = true;
        refetched.hasAttachments = false;
        MessageSummary two = recent(2, 1);
        // Only UID 2 is reported, because UID 1 was cached by the first merge.
        const QSet<QString> arrived = store.merge(fetched({two, refetched}), MailboxKind::inbox, account.id);
        QCOMPARE(arrived, QSet<QString>{two.id()});
        const auto inbox = store.snapshots().value(account.id).messages.value(MailboxKind::inbox);
        QCOMPARE(inbox.size(), 2);
        QCOMPARE(inbox[1].snippet, std::optional<QString>(QStringLiteral("cached preview")));
        QVERIFY(inbox[1].hasAttachments);
        QVERIFY(inbox[1].isSeen);
        QCOMPARE(inbox[1].signInCode, std::optional<QString>(QStringLiteral("123456")));
        // Still listed by its folder: stays hidden; another folder's key is not touched.
        QCOMPARE(store.pendingRemovals(), (QSet<QString>{one.id(), otherFolderKey}));

        // The message leaves the window: it leaves the cache and its pending key goes.
        store.merge(fetched({two}), MailboxKind::inbox, account.id);
        QCOMPARE(store.snapshots().value(account.id).messages.value(MailboxKind::inbox).size(), 1);
        QCOMPARE(store.pendingRemovals(), QSet<QString>{otherFolderKey});
        QCOMPARE(MailCache::loadSnapshot(account.id), store.snapshots().value(account.id));
    }

    void mergeKeepsAFetchedCodeAndStoresEmptyFolders()
    {
        const Account account = makeAccount(QStringLiteral("me@gmail.com"), Provider::ID::gmail);
        MailStore store(preferences.get(), false);
        MessageSummary cached = makeSummary(account, MailboxKind::inbox, 1, 0);
        cached.signInCode = QStringLiteral("111111");
        store.merge(fetched({cached}), MailboxKind::inbox, account.id);
        MessageSummary again = cached;
        // A code that arrives with the fetch replaces the cached one, so 111111 becomes 999999. In
        // the slot above the fetched summary had none, and the cached 123456 stayed.
        again.signInCode = QStringLiteral("999999");
        store.merge(fetched({again}), MailboxKind::inbox, account.id);
        QCOMPARE(store.snapshots().value(account.id).messages.value(MailboxKind::inbox)[0].signInCode,
                 std::optional<QString>(QStringLiteral("999999")));
        // No junk folder on the server: an empty list is kept, and it counts as fetched.
        store.merge(fetched({}), MailboxKind::junk, account.id);
        QVERIFY(store.hasFolder(MailboxKind::junk, MailScope::account(account.id)));
    }
};

// Runs the slots under a QCoreApplication, so signals work without a display.
QTEST_GUILESS_MAIN(TestMailStore)
#include "tst_MailStore.moc"
