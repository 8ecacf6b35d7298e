// Syncs, body prefetch, new mail, the refresh loop and server search against the real Dovecot,
// with mail delivered by doveadm between syncs.
#include "Peers.h"
#include "SessionTestSupport.h"

#include "model/Preferences.h"
#include "store/MailStore.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>

using namespace solvane;
using namespace solvane::test;
using solvane::testing::Dovecot;

// Overlap values travel through a QtTest data column, which keeps them in QVariant, so the enum is
// declared as a meta type. The macro has to stand at global scope, outside the test's own
// namespace.
Q_DECLARE_METATYPE(solvane::MailStore::Overlap)

namespace {

// The C locale keeps day and month names English whatever the machine's locale is, as mail headers
// need. The date goes to UTC first, which is what makes the fixed +0000 true: 14 March 2025, 09:30
// UTC gives "Fri, 14 Mar 2025 09:30:00 +0000".
QString rfc2822(const QDateTime &date)
{
    return QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, d MMM yyyy HH:mm:ss")) + QStringLiteral(" +0000");
}

// The default ID is evaluated anew at each call, so two mails are different messages unless the
// caller passes the same messageID, as the search test does to put one message in two accounts.
QByteArray mail(const QString &subject, const QDateTime &date, const QString &body,
                const QString &messageID = QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // The empty line after Message-ID ends the headers; without it the body would be read as more
    // of them. The four texts go in with one arg() call, so a percent sign in a subject is not
    // taken for a later placeholder.
    return QStringLiteral("From: Sender <sender@example.org>\r\nTo: me@example.org\r\nSubject: %1\r\n"
                          "Date: %2\r\nMessage-ID: <%3@test>\r\n\r\n%4\r\n")
        .arg(subject, rfc2822(date), messageID, body)
        .toUtf8();
}

// Wraps a task that has a result in a void one, the shape the tests hand to runTask. The query is
// taken by value because the coroutine frame must own it across the suspension; store and out are
// plain pointers and have to outlive the task. The list is written only once the search has
// finished.
QCoro::Task<void> searchInto(MailStore *store, QList<MessageSummary> *out, QString query)
{
    QCoro::Task<QList<MessageSummary>> asking = store->searchServers(query, MailScope::everything(), 25);
    *out = co_await asking;
}

} // namespace

// The test functions share one home directory, one Preferences and the parse counters. They stay
// apart because each builds its own store over fresh Dovecot users, so mail delivered in one test
// is not in the mailboxes of the next.
class TestStoreSync : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Created in initTestCase, not here, because the paths in the environment must be set first.
    // Stores get the raw pointer and are locals of the test functions, so this member outlives
    // them.
    std::unique_ptr<Preferences> preferences;
    Dovecot dovecot;
    // Filled by makeStore and read by the store's password callback. Entries of earlier tests
    // stay, which is harmless to lookups as the key is the account's id.
    QHash<QUuid, QString> passwords;
    // Atomic because the parse observer can run off the test's thread. The two counters are not
    // reset between tests, so a check on them covers the parsing done since the test object was
    // made.
    std::atomic<int> parsedOnMain{0};
    std::atomic<int> parsedElsewhere{0};

    // A store over fresh Dovecot users; `wrongPassword` gives the last account a bad one.
    std::unique_ptr<MailStore> makeStore(const QList<Dovecot::User> &users, bool wrongPassword = false)
    {
        QList<Account> accounts;
        for (const Dovecot::User &user : users) {
            Account account = localAccount(dovecot.port, user.name);
            account.imap.host = QStringLiteral("localhost");
            passwords.insert(account.id, user.password);
            accounts.append(account);
        }
        // Replaces the right password that the loop has just entered for this account; the
        // accounts before it keep theirs. The user list must not be empty here, since last() needs
        // an element.
        if (wrongPassword)
            passwords.insert(accounts.last().id, QStringLiteral("wrong"));
        // The constructor is not given the accounts, so they have to be saved to the cache before
        // the store is made.
        MailCache::saveAccounts(accounts);
        MailStore::Environment env;
        env.passwords = [this](const QUuid &id) { return std::optional<QString>(passwords.value(id)); };
        // Taken while makeStore runs on the test's thread, so the observer can later tell parsing
        // on this thread from parsing on another.
        QThread *main = QThread::currentThread();
        env.parseObserver = [this, main] {
            (QThread::currentThread() == main ? parsedOnMain : parsedElsewhere)++;
        };
        return std::make_unique<MailStore>(preferences.get(), false, env);
    }

    // Both value() calls fall back to an empty list, so an account or folder not yet synced reads
    // as size 0. Callers that go on to first() need at least one message.
    static QList<MessageSummary> inbox(const MailStore &store, const QUuid &id)
    {
        return store.snapshots().value(id).messages.value(MailboxKind::inbox);
    }

private Q_SLOTS:
    // The order matters: the XDG variables point into the temporary directory before Preferences
    // is built, so the tests work there and not in the user's own data. If a check fails here,
    // QtTest runs none of the test functions.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        QVERIFY2(dovecot.valid(), "the dovecot fixture has not run");
        qputenv("SOLVANE_EXTRA_CA_CERTS", solvane::testing::caCertificate().toUtf8());
        preferences = std::make_unique<Preferences>();
    }

    void firstSyncReportsNothingAndTheNextReportsArrivals()
    {
        const Dovecot::User user = dovecot.freshUser();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), mail(QStringLiteral("Old"), now.addSecs(-120), QStringLiteral("Old news"))));
        auto store = makeStore({user});
        const QUuid id = store->accounts().first().id;
        // One entry per callback, so the test can tell a single report from several, and count the
        // messages inside it.
        QList<QList<MessageSummary>> reports;
        store->setOnNewMail([&](const QList<MessageSummary> &arrived) { reports.append(arrived); });

        QVERIFY(!runTask(store->sync(id, {MailboxKind::inbox})));
        QVERIFY(reports.isEmpty());
        QVERIFY(store->syncing().isEmpty());
        QVERIFY(!store->problems().contains(id));
        QCOMPARE(inbox(*store, id).size(), 1);
        // The snippet comes from the body, so its presence right after the sync shows that the
        // sync also fetched bodies.
        QCOMPARE(inbox(*store, id).first().snippet, std::optional<QString>(QStringLiteral("Old news")));
        MailCache::waitForWrites(); // bodies reach the disk on the cache writer's thread
        QVERIFY(QFile::exists(MailCache::messageURL(inbox(*store, id).first())));

        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"),
                             mail(QStringLiteral("Your sign-in code"), now, QStringLiteral("Use 739201 to sign in."))));
        QVERIFY(!runTask(store->sync(id, {MailboxKind::inbox})));
        // One call holding one message: the old mail is in the inbox too, but is not reported a
        // second time.
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().size(), 1);
        // Reported after the prefetch: the body's preview and code are already there.
        QCOMPARE(reports.first().first().snippet, std::optional<QString>(QStringLiteral("Use 739201 to sign in.")));
        QCOMPARE(reports.first().first().signInCode, std::optional<QString>(QStringLiteral("739201")));
        QCOMPARE(parsedOnMain.load(), 0);
        QVERIFY(parsedElsewhere.load() > 0);
    }

    // First compares the prefetched messages with a window worked out by hand, then strips one
    // message's snippet and plants a different body on disk, to see which source the next sync
    // uses.
    void prefetchTakesTheNewestSmallOnesFromDiskFirst()
    {
        const Dovecot::User user = dovecot.freshUser();
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-3);
        // 45 messages; the first is too big to prefetch. The server dates them on arrival, so
        // the window is whatever the 40 newest by those dates are.
        for (int i = 1; i <= 45; ++i) {
            // The 650000 characters push this one message over the 600000 limit used below, while
            // the other 44 stay tiny.
            const QString body = i == 1 ? QString(650000, QLatin1Char('x')) : QStringLiteral("Body %1").arg(i);
            QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), mail(QStringLiteral("M%1").arg(i), start, body)));
        }
        auto store = makeStore({user});
        const QUuid id = store->accounts().first().id;
        QVERIFY(!runTask(store->sync(id, {MailboxKind::inbox})));
        QList<MessageSummary> list = inbox(*store, id);
        QCOMPARE(list.size(), 45);
        QList<MessageSummary> byDate = list;
        // A stable sort leaves messages with equal dates in list order, which decides who falls
        // inside the window when several share the second at its edge.
        std::stable_sort(byDate.begin(), byDate.end(),
                         [](const MessageSummary &x, const MessageSummary &y) { return x.date > y.date; });
        QSet<quint32> expected;
        for (int i = 0; i < 40; ++i)
            if (byDate[i].size < 600000)
                expected.insert(byDate[i].uid);
        QSet<quint32> prefetched;
        for (const MessageSummary &s : list) {
            if (s.snippet)
                prefetched.insert(s.uid);
            if (s.size >= 600000)
                QVERIFY(!s.snippet);
        }
        // Comparing whole sets catches both a message that was missed and one fetched without
        // need.
        QCOMPARE(prefetched, expected);
        // The single big message costs the window at most one place: 39 are expected if it is
        // among the 40 newest, 40 if it is not.
        QVERIFY(expected.size() >= 39);

        // A candidate whose raw file is on disk is read from there, not downloaded again.
        // The target is taken from the window itself: with arrival dates in whole seconds, a
        // fixed list position may fall outside it.
        const quint32 targetUID = byDate[5].size < 600000 ? byDate[5].uid : byDate[6].uid;
        // This is a copy. Changes to it reach the store only through setSnapshot below, so the
        // snippet has to be cleared before that call.
        MailCache::FolderSnapshot snapshot = store->snapshots().value(id);
        QList<MessageSummary> &messages = snapshot.messages[MailboxKind::inbox];
        const auto target = std::find_if(messages.begin(), messages.end(),
                                         [&](const MessageSummary &s) { return s.uid == targetUID; });
        QVERIFY(target != messages.end());
        target->snippet.reset();
        store->setSnapshot(id, snapshot);
        // As long as the message the server holds, or it would read as a file cut short.
        QByteArray copy = "Subject: x\r\n\r\nThe copy on disk\r\n";
        // The text above is 32 bytes; spaces fill the rest up to the size the server gave. The max
        // keeps the count from going negative if the message were shorter than that.
        copy.append(QByteArray(std::max<qint64>(0, target->size - copy.size()), ' '));
        QVERIFY(MailCache::saveMessage(copy, *target));
        QVERIFY(!runTask(store->sync(id, {MailboxKind::inbox})));
        for (const MessageSummary &s : inbox(*store, id))
            if (s.uid == targetUID)
                QCOMPARE(s.snippet, std::optional<QString>(QStringLiteral("The copy on disk")));
    }

    void failuresLandInProblemsAndOverlappingSyncsAreDropped()
    {
        auto store = makeStore({dovecot.freshUser(), dovecot.freshUser()}, true);
        const QUuid good = store->accounts().first().id;
        const QUuid bad = store->accounts().last().id;
        // The task ends normally although the login is refused; the failure is to be found in
        // problems() and not in the task's outcome.
        QVERIFY(!runTask(store->sync(bad, {MailboxKind::inbox, MailboxKind::sent})));
        QVERIFY(store->problems().contains(bad));
        QVERIFY(!store->hasFolder(MailboxKind::sent, MailScope::account(bad)));
        QVERIFY(store->syncing().isEmpty());

        // The call itself runs the sync up to its first suspension, which is why the account is
        // already listed as syncing on the next line, before anything has waited for the task.
        QCoro::Task<void> first = store->sync(good, {MailboxKind::inbox});
        QVERIFY(store->syncing().contains(good));
        QCoro::Task<void> second = store->sync(good, {MailboxKind::inbox});
        QVERIFY(second.isReady()); // dropped at once, not queued
        QVERIFY(!runTask(std::move(first)));
        QVERIFY(store->syncing().isEmpty());
        QVERIFY(store->hasFolder(MailboxKind::inbox, MailScope::account(good)));
        QVERIFY(!store->problems().contains(good));
    }

    // The rows describe a second sync that starts while an inbox sync of the same account is
    // running. "dropped" means its task is ready at once, "sentFetched" that the Sent list is
    // filled when both have ended.
    void overlappingSyncWaitsOnlyForKindsNotCovered_data()
    {
        QTest::addColumn<QList<MailboxKind>>("second");
        QTest::addColumn<MailStore::Overlap>("overlap");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("sentFetched");
        QTest::newRow("the same kind is dropped")
            << QList<MailboxKind>{MailboxKind::inbox} << MailStore::Overlap::waitForMissingKinds << true << false;
        QTest::newRow("a kind not covered waits, then is fetched")
            << QList<MailboxKind>{MailboxKind::sent} << MailStore::Overlap::waitForMissingKinds << false << true;
        QTest::newRow("covered and not covered: the rest is fetched")
            << QList<MailboxKind>{MailboxKind::inbox, MailboxKind::sent} << MailStore::Overlap::waitForMissingKinds << false << true;
        QTest::newRow("the refresh loop's pass skips")
            << QList<MailboxKind>{MailboxKind::sent} << MailStore::Overlap::skip << true << false;
    }

    void overlappingSyncWaitsOnlyForKindsNotCovered()
    {
        QFETCH(QList<MailboxKind>, second);
        QFETCH(MailStore::Overlap, overlap);
        QFETCH(bool, dropped);
        QFETCH(bool, sentFetched);
        const Dovecot::User user = dovecot.freshUser();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), mail(QStringLiteral("In"), now, QStringLiteral("x"))));
        QVERIFY(dovecot.save(user.name, QStringLiteral("Sent"), mail(QStringLiteral("Out"), now, QStringLiteral("y"))));
        auto store = makeStore({user});
        const QUuid id = store->accounts().first().id;
        int inboxSyncs = 0;
        // Counts the signals at which the account is in the syncing set, so a start counts and the
        // signal for its end does not. Despite the name, a sync of Sent adds to it as well.
        connect(store.get(), &MailStore::syncingChanged, this, [&] {
            if (store->syncing().contains(id))
                ++inboxSyncs;
        });

        QCoro::Task<void> first = store->sync(id, {MailboxKind::inbox});
        // Made before the event loop can run again, so the first sync is sure to be still under
        // way.
        QCoro::Task<void> later = store->sync(id, second, overlap);
        QCOMPARE(later.isReady(), dropped);
        QVERIFY(!runTask(std::move(first)));
        QVERIFY(!runTask(std::move(later)));
        QVERIFY(store->syncing().isEmpty());
        QCOMPARE(store->snapshots().value(id).messages.value(MailboxKind::sent).size(), sentFetched ? 1 : 0);
        // A request that waited makes one sync of its own once the first ended.
        QCOMPARE(inboxSyncs, dropped ? 1 : 2);
        // Still one message: the second sync neither doubled the inbox nor emptied it.
        QCOMPARE(inbox(*store, id).size(), 1);
    }

    void aBodyFileCutShortIsFetchedAgain()
    {
        const Dovecot::User user = dovecot.freshUser();
        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"),
                             mail(QStringLiteral("Long"), QDateTime::currentDateTimeUtc(), QStringLiteral("The whole text"))));
        auto store = makeStore({user});
        const QUuid id = store->accounts().first().id;
        QVERIFY(!runTask(store->sync(id, {MailboxKind::inbox})));
        // The cache writes on its own thread. Without this wait the file might be missing when it
        // is read, or be written after the cut and undo it.
        MailCache::waitForWrites();
        MailCache::FolderSnapshot snapshot = store->snapshots().value(id);
        MessageSummary &summary = snapshot.messages[MailboxKind::inbox].first();
        const QByteArray whole = *MailCache::readMessage(summary);
        // A whole file is as long as the size the server gave. That equality is what lets a
        // shorter file be recognised.
        QCOMPARE(whole.size(), summary.size);

        // What a power loss after an unsynced write can leave: the name, not all the bytes.
        QFile file(MailCache::messageURL(summary));
        QVERIFY(file.resize(summary.size / 2));
        QVERIFY(!MailCache::readMessage(summary));
        // Without its snippet the message is a candidate for prefetch again; otherwise the sync
        // would have no reason to look at the damaged file.
        summary.snippet.reset();
        store->setSnapshot(id, snapshot);
        QVERIFY(!runTask(store->sync(id, {MailboxKind::inbox})));
        QCOMPARE(inbox(*store, id).first().snippet, std::optional<QString>(QStringLiteral("The whole text")));
        MailCache::waitForWrites();
        // The QFileInfo is made after the wait, so it reads the length of the rewritten file and
        // not the halved one.
        QCOMPARE(QFileInfo(file).size(), summary.size);
    }

    void refreshLoopRunsAtOnceAndAtItsInterval()
    {
        auto store = makeStore({dovecot.freshUser()});
        store->setRefreshInterval(std::chrono::milliseconds(100));
        int refreshes = 0;
        // Connected before the loop starts, because the first pass already signals inside
        // startRefreshLoop.
        connect(store.get(), &MailStore::lastRefreshChanged, this, [&] { ++refreshes; });
        store->startRefreshLoop();
        // Kept so that the old loop can still be asked about its state after the second start has
        // put another in its place.
        const auto firstLoop = store->refreshLoop();
        QVERIFY(firstLoop);
        QCOMPARE(refreshes, 1); // the first pass starts without waiting
        // Two more passes on top of the first show that the interval repeats. The 20 seconds are
        // an upper bound; the wait ends as soon as the count is reached.
        QTRY_VERIFY_WITH_TIMEOUT(refreshes >= 3, 20000);
        store->startRefreshLoop();
        QVERIFY(firstLoop->isCancelled());
        QVERIFY(store->refreshLoop() != firstLoop);
        store->refreshLoop()->cancel();
    }

    // Three accounts: a and b hold copies of one "kiwi" message under the same Message-ID, b has a
    // second "kiwi" mail, a has the one "mango", and c is refused for its password.
    void serverSearchMergesAccountsAndKeepsOnlyTheLatest()
    {
        const Dovecot::User a = dovecot.freshUser(), b = dovecot.freshUser(), c = dovecot.freshUser();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString shared = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVERIFY(dovecot.save(a.name, QStringLiteral("INBOX"), mail(QStringLiteral("kiwi shared"), now, QStringLiteral("x"), shared)));
        QVERIFY(dovecot.save(b.name, QStringLiteral("Sent"), mail(QStringLiteral("kiwi shared"), now, QStringLiteral("x"), shared)));
        QVERIFY(dovecot.save(b.name, QStringLiteral("Archive"), mail(QStringLiteral("kiwi old"), now.addDays(-1), QStringLiteral("x"))));
        QVERIFY(dovecot.save(a.name, QStringLiteral("INBOX"), mail(QStringLiteral("mango"), now, QStringLiteral("x"))));
        auto store = makeStore({a, b, c}, true);
        const QUuid refused = store->accounts().last().id;

        QCoro::Task<void> kiwi = store->search(QStringLiteral("kiwi"), MailScope::everything());
        QVERIFY(store->serverSearch() && store->serverSearch()->isRunning);
        // Started while the first search is running, so it takes over serverSearch(). The kiwi
        // task is still run to its end below, to show that its late answer does not replace this
        // one.
        QCoro::Task<void> mango = store->search(QStringLiteral("mango"), MailScope::everything());
        QVERIFY(!runTask(std::move(kiwi)));
        QVERIFY(!runTask(std::move(mango)));
        QCOMPARE(store->serverSearch()->query, QStringLiteral("mango"));
        QVERIFY(!store->serverSearch()->isRunning);
        QCOMPARE(store->serverSearch()->results.size(), 1);
        // The account that could not search says so instead of looking empty.
        QVERIFY(store->problems().contains(refused));

        QList<MessageSummary> hits;
        // Asks searchServers directly, which hands the list back to the caller, so the merging can
        // be checked apart from the published search state.
        QVERIFY(!runTask(searchInto(store.get(), &hits, QStringLiteral("kiwi"))));
        QCOMPARE(hits.size(), 2); // the message both accounts hold is listed once
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments. Comparing as a set leaves the order open, which the date check below covers
        // and which may be either way for equal dates.
        QCOMPARE((QSet<QString>{hits.first().subject, hits.last().subject}),
                 (QSet<QString>{QStringLiteral("kiwi shared"), QStringLiteral("kiwi old")}));
        QVERIFY(hits.first().date >= hits.last().date);

        // Cleared while running: the answer is dropped and the field stays empty.
        QCoro::Task<void> cleared = store->search(QStringLiteral("kiwi"), MailScope::everything());
        store->setServerSearch(std::nullopt);
        QVERIFY(!runTask(std::move(cleared)));
        QVERIFY(!store->serverSearch());
    }
};

// A main without a GUI application: the tests need an event loop for the network but no display.
QTEST_GUILESS_MAIN(TestStoreSync)
#include "tst_StoreSync.moc"
