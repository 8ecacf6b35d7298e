// Archiving all mail of one sender, account after account.
#include "ActionsFixture.h"

#include <QTemporaryDir>

using namespace solvane;
using namespace solvane::test;

namespace {

using Action = FakeImapServer::Action;
// Kept in lower case; the fixture writes it in upper case for every second message.
const QString sender = QStringLiteral("news@list.example");

// Several accounts, each on an in-memory server of its own, in one store.
struct ArchiveFixture {
    // One account with the server it points at. The unique_ptr makes this type move-only, so the
    // list below holds it through shared pointers.
    struct Mailbox {
        std::unique_ptr<FakeImapServer> server = std::make_unique<FakeImapServer>();
        Account account;
    };
    // Declared before the store, so on destruction the store goes first, while its preferences and
    // the servers still exist.
    QList<std::shared_ptr<Mailbox>> boxes;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;

    // `onServer` messages from the sender (and one from someone else) in each INBOX; the first
    // `cached` of them in the cached inbox list.
    ArchiveFixture(const QList<int> &onServer, int cached, const QList<bool> &withArchive)
    {
        QList<Account> accounts;
        // An index past the end of withArchive counts as true, so a short list gives the remaining
        // accounts an archive folder.
        for (int i = 0; i < onServer.size(); ++i) {
            auto box = std::make_shared<Mailbox>();
            box->server->addUser(StoreFixture::user, StoreFixture::password);
            addStandardMailboxes(*box->server);
            box->account = localAccount(box->server->port(), StoreFixture::user);
            FolderMap map = fullMap();
            if (!withArchive.value(i, true))
                map.archive.reset();
            QList<MessageSummary> list;
            for (int n = 0; n < onServer[i]; ++n) {
                // Letter case differs between messages; the address is the same.
                const QString from = n % 2 ? sender.toUpper() : sender;
                // The cached summary carries the uid the server gave out, so a cached entry and
                // its message on the server are the same one.
                const quint32 uid = box->server->addMessage(QStringLiteral("INBOX"),
                                                            rawMessage(from, QStringLiteral("Issue %1").arg(n), "x"));
                if (n < cached)
                    list << cachedSummary(box->account, MailboxKind::inbox, QStringLiteral("INBOX"), uid, from);
            }
            // The other sender's message is always cached. It must never be hidden or moved, which
            // is why the listed counts below are one above the sender's own.
            const quint32 other = box->server->addMessage(QStringLiteral("INBOX"),
                                                          rawMessage("friend@example.org", "Hi", "x"));
            list << cachedSummary(box->account, MailboxKind::inbox, QStringLiteral("INBOX"), other,
                                  QStringLiteral("friend@example.org"));
            // Written to disk before the store is built, because the tests expect these messages
            // in the store without a first sync.
            MailCache::FolderSnapshot snapshot;
            snapshot.folders = map;
            snapshot.messages.insert(MailboxKind::inbox, list);
            MailCache::saveSnapshot(snapshot, box->account.id);
            accounts << box->account;
            boxes << box;
        }
        QVERIFY(!MailCache::saveAccounts(accounts));
        preferences = std::make_unique<Preferences>();
        MailStore::Environment environment;
        // Answers for any account id, since every server above was given the same user and
        // password.
        environment.passwords = [](const QUuid &) { return std::optional<QString>(StoreFixture::password); };
        environment.timeout = 10;
        store = std::make_unique<MailStore>(preferences.get(), false, environment);
    }

    // Names the accounts in the order of boxes, which lets the totals test tell a first failure
    // from a second one.
    Subscription subscription() const
    {
        Subscription s;
        s.email = sender;
        for (const auto &box : boxes)
            s.accountIDs << box->account.id;
        return s;
    }
    // Counts the inbox messages that are still in the snapshot but whose ids wait in
    // pendingRemovals. Hiding leaves the snapshot alone.
    int hiddenOf(int i) const
    {
        int n = 0;
        for (const MessageSummary &m : store->snapshots().value(boxes[i]->account.id).messages.value(MailboxKind::inbox))
            n += store->pendingRemovals().contains(m.id());
        return n;
    }
    // The inbox as a reader of the store gets it, with pending removals left out: 4 cached and 3
    // hidden give 1.
    int listed(int i) const
    {
        return int(store->messages(MailboxKind::inbox, MailScope::account(boxes[i]->account.id)).size());
    }
};

} // namespace

class TestStoreArchiveAll : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase();
    // Accounts and snapshots are read from the cache folder, so leftovers of one test would turn
    // up in the next one's store.
    void init() { clearCacheFolder(); }
    void movesMoreThanCachedAndHidesAtOnce();
    void missingArchiveFolderBringsMessagesBack();
    void totals_data();
    void totals();
    void removedAccountContactsNoServer();
};

void TestStoreArchiveAll::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    const QString ca = qEnvironmentVariable("SOLVANE_PEERS") + QStringLiteral("/ca/ca.pem");
    QVERIFY2(QFile::exists(ca), "the ca fixture has not run");
    qputenv("SOLVANE_EXTRA_CA_CERTS", ca.toUtf8());
}

void TestStoreArchiveAll::movesMoreThanCachedAndHidesAtOnce()
{
    // Five on the server but three in the cache: a result of 5 is possible only if the server is
    // searched and not just the cached list.
    ArchiveFixture f({5}, 3, {true});
    FakeImapServer &server = *f.boxes[0]->server;
    // Holds back the answer to the search alone. That keeps the action open long enough to look at
    // the hidden messages.
    server.setHook([](const QString &line, int) {
        return line.contains(QLatin1String("UID SEARCH")) ? Action::hold : Action::answer;
    });
    Outcome<int> outcome;
    // Started but not awaited. No event loop runs before the next check, so the hiding has to
    // happen before the task first waits.
    QCoro::Task<void> watching = capture(f.store->archiveAll(f.subscription()), &outcome);
    // The three cached ones (in either letter case) vanish before the server is done.
    QCOMPARE(f.hiddenOf(0), 3);
    QCOMPARE(f.listed(0), 1);
    QTRY_COMPARE(server.commands(QStringLiteral("UID SEARCH")).size(), 1);
    // The hook goes first, so that no later search is held again once the waiting one is released.
    server.setHook({});
    server.release();
    QTRY_VERIFY(outcome.done);
    QCOMPARE(outcome.error, std::nullopt);
    QCOMPARE(outcome.value, std::optional<int>(5));
    QCOMPARE(server.uids(QStringLiteral("Archive")).size(), 5);
    // The inbox sync after the move let go of the hidden keys.
    QVERIFY(f.store->pendingRemovals().isEmpty());
    QCOMPARE(f.listed(0), 1);
}

void TestStoreArchiveAll::missingArchiveFolderBringsMessagesBack()
{
    ArchiveFixture f({3}, 3, {false});
    const Outcome<int> outcome = runToEnd(f.store->archiveAll(f.subscription()));
    QCOMPARE(outcome.error, std::optional<QString>(MailError::missingFolder(QStringLiteral("Archive")).errorDescription()));
    QVERIFY(f.store->pendingRemovals().isEmpty());
    // The three messages of the sender and the one from the friend are all listed again.
    QCOMPARE(f.listed(0), 4);
    // The inbox was synced all the same.
    QVERIFY(f.boxes[0]->server->commands(QStringLiteral("SELECT")).size() >= 1);
}

// With several accounts a failure is reported only if no account moved anything; otherwise the
// answer is the sum of what did move. One account without an archive folder and one with 4
// messages give 4 and no error.
void TestStoreArchiveAll::totals_data()
{
    QTest::addColumn<QList<bool>>("archives");
    QTest::addColumn<bool>("refuseSecond");
    QTest::addColumn<int>("answer");         // -1: throws
    QTest::addColumn<QString>("error");
    QTest::newRow("first fails, second moves 4") << QList<bool>{false, true} << false << 4 << "";
    QTest::newRow("both fail: the second's error")
        << QList<bool>{false, true} << true << -1
        << MailError::server(QStringLiteral("Refused by the test")).errorDescription();
    QTest::newRow("both move") << QList<bool>{true, true} << false << 8 << "";
}

void TestStoreArchiveAll::totals()
{
    QFETCH(QList<bool>, archives);
    QFETCH(bool, refuseSecond);
    QFETCH(int, answer);
    QFETCH(QString, error);
    // Two of four messages are cached per account, so the expected 4 and 8 again count messages on
    // the server.
    ArchiveFixture f({4, 4}, 2, archives);
    // Only the second server refuses. The first account fails for its missing folder, so the two
    // errors differ and the row shows which one is reported.
    if (refuseSecond)
        f.boxes[1]->server->setHook([](const QString &line, int) {
            return line.contains(QLatin1String("UID SEARCH")) ? Action::refuse : Action::answer;
        });
    const Outcome<int> outcome = runToEnd(f.store->archiveAll(f.subscription()));
    QVERIFY(outcome.done);
    if (answer < 0) {
        QCOMPARE(outcome.error, std::optional<QString>(error));
    } else {
        QCOMPARE(outcome.error, std::nullopt);
        QCOMPARE(outcome.value, std::optional<int>(answer));
    }
    // Holds on success and on failure alike: a key left behind would keep its message out of the
    // list.
    QVERIFY(f.store->pendingRemovals().isEmpty());
}

void TestStoreArchiveAll::removedAccountContactsNoServer()
{
    ArchiveFixture f({2}, 2, {true});
    // The subscription still names the account after its session is gone. The store must skip it
    // and answer 0 without an error, not report a failed account.
    f.store->removeSession(f.boxes[0]->account.id);
    const Outcome<int> outcome = runToEnd(f.store->archiveAll(f.subscription()));
    QCOMPARE(outcome.value, std::optional<int>(0));
    QCOMPARE(outcome.error, std::nullopt);
    QCOMPARE(f.boxes[0]->server->connections(), 0);
    QVERIFY(f.store->pendingRemovals().isEmpty());
}

QTEST_GUILESS_MAIN(TestStoreArchiveAll)
#include "tst_storearchiveall.moc"
