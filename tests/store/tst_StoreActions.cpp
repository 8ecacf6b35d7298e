// Flag changes and moves: applied at once, sent through the session, reverted on refusal.
#include "ActionsFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace solvane;
using namespace solvane::test;

namespace {

using Action = FakeImapServer::Action;

// Refuses every command line that contains `text`.
std::function<Action(const QString &, int)> refusing(const QString &text)
{
    // The text is captured by value because the server keeps the hook after this function has
    // returned. Upper and lower case are treated alike, and the number passed along is ignored.
    return [text](const QString &line, int) {
        return line.contains(text, Qt::CaseInsensitive) ? Action::refuse : Action::answer;
    };
}

// Builds a finished search result by hand, so a test can put messages in the search list without
// running a search on the server.
MailStore::ServerSearch searchHolding(const QList<MessageSummary> &results)
{
    return {QStringLiteral("query"), MailScope::everything(), results, false};
}

} // namespace

class TestStoreActions : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase();
    // Runs before each test function, so a saved list can't come from the test before it.
    void init() { clearCacheFolder(); }
    void setReadWithTheSameValueDoesNothing();
    void flagChangesReachTheServerInOrder();
    void refusedFlagIsRevertedEverywhere_data();
    void refusedFlagIsRevertedEverywhere();
    void eachRefusalRevertsOnlyItsOwnChange();
    void searchOnlyResultChangesLocallyAndOnTheServer();
    void archiveWithoutArchiveFolder();
    void moveToMissingTrashShowsTheMessageAgain();
    void archiveRemovesFromListAndSearch();
    void notSpamSyncsTheInbox();
    void markAnsweredFailureIsIgnored();
    void demoActionsStayInMemory();
};

void TestStoreActions::initTestCase()
{
    usePrivateHomeAndTestCA(home);
}

void TestStoreActions::setReadWithTheSameValueDoesNothing()
{
    StoreFixture f(fullMap());
    MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 5);
    m.isSeen = true;
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m}}}});
    // Created after setSnapshot, so the signal from that call isn't counted and any later one must
    // come from setRead.
    QSignalSpy snapshots(f.store.get(), &MailStore::snapshotsChanged);
    // The write of the snapshot has to be finished before its time is read; if it landed later,
    // the file would look changed by setRead.
    MailCache::waitForWrites();
    const QDateTime written = QFileInfo(MailCache::snapshotPath(f.account.id)).lastModified();
    f.store->setRead(m, true);
    QCOMPARE(snapshots.count(), 0);
    MailCache::waitForWrites();
    QCOMPARE(QFileInfo(MailCache::snapshotPath(f.account.id)).lastModified(), written);
    // Gives a wrongly sent command time to open a connection before the count is checked.
    QTest::qWait(50);
    QCOMPARE(f.server.connections(), 0);
}

void TestStoreActions::flagChangesReachTheServerInOrder()
{
    StoreFixture f(fullMap());
    addStandardMailboxes(f.server);
    MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 5);
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m}}}});

    // The checks that follow come before control returns to the event loop, so they see the local
    // change and not the effect of a server reply.
    f.store->setRead(m, true);
    // Local at once, before any server work, and saved.
    QVERIFY(f.list(MailboxKind::inbox).at(0).isSeen);
    QVERIFY(f.savedList(MailboxKind::inbox).at(0).isSeen);
    // m is the test's own copy and the store doesn't update it. It is brought in line by hand so
    // that the next call starts from the state the list now shows.
    m.isSeen = true;
    f.store->setStarred(m);
    QVERIFY(f.list(MailboxKind::inbox).at(0).isFlagged);
    m.isFlagged = true;
    f.store->setStarred(m); // flips back: always a command
    QVERIFY(!f.list(MailboxKind::inbox).at(0).isFlagged);

    // Three calls give three commands, even though the last two cancel out. They must arrive in
    // call order, or the server would end up with another state than the list.
    QTRY_COMPARE(f.count(QStringLiteral("UID STORE")), 3);
    const QStringList stores = f.server.commands(QStringLiteral("UID STORE"));
    QVERIFY(stores[0].contains(QLatin1String("UID STORE 5 +FLAGS.SILENT (\\Seen)")));
    QVERIFY(stores[1].contains(QLatin1String("UID STORE 5 +FLAGS.SILENT (\\Flagged)")));
    QVERIFY(stores[2].contains(QLatin1String("UID STORE 5 -FLAGS.SILENT (\\Flagged)")));
    // A refusal would arrive late, so the test waits a little before it checks that no problem was
    // reported and the flag still stands.
    QTest::qWait(50);
    QVERIFY(f.store->problems().isEmpty());
    QVERIFY(f.list(MailboxKind::inbox).at(0).isSeen);
}

void TestStoreActions::refusedFlagIsRevertedEverywhere_data()
{
    QTest::addColumn<bool>("star");
    QTest::newRow("seen") << false;
    QTest::newRow("flagged") << true;
}

// The message is placed in the inbox list and in the search result, and the list is also saved to
// disk. The change has to appear and, after the refusal, disappear in both places in memory, and
// the saved list must end up without it too.
void TestStoreActions::refusedFlagIsRevertedEverywhere()
{
    QFETCH(bool, star);
    StoreFixture f(fullMap());
    addStandardMailboxes(f.server);
    f.server.setHook(refusing(QStringLiteral("UID STORE")));
    const MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 9);
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m}}}});
    f.store->setServerSearch(searchHolding({m}));

    // Picks the flag that the current row is about, so one set of checks serves both rows.
    const auto field = [star](const MessageSummary &s) { return star ? s.isFlagged : s.isSeen; };
    if (star)
        f.store->setStarred(m);
    else
        f.store->setRead(m, true);
    QVERIFY(field(f.list(MailboxKind::inbox).at(0)));
    QVERIFY(field(f.store->serverSearch()->results.at(0)));

    // The problem entry is the sign that the refusal has been handled; the checks for the reverted
    // flag make sense only after it.
    QTRY_VERIFY(f.store->problems().contains(f.account.id));
    QCOMPARE(f.store->problems().value(f.account.id),
             MailError::server(QStringLiteral("Refused by the test")).errorDescription());
    QVERIFY(!field(f.list(MailboxKind::inbox).at(0)));
    QVERIFY(!field(f.store->serverSearch()->results.at(0)));
    QVERIFY(!field(f.savedList(MailboxKind::inbox).at(0)));
}

void TestStoreActions::eachRefusalRevertsOnlyItsOwnChange()
{
    StoreFixture f(fullMap());
    addStandardMailboxes(f.server);
    // Only removals are refused, so the first change succeeds and the second one fails.
    f.server.setHook(refusing(QStringLiteral("-FLAGS")));
    MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 3);
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m}}}});
    // The state goes unread, read, unread. Undoing just the refused second step leads back to
    // read; restoring the state from before both calls would wrongly give unread.
    f.store->setRead(m, true);
    m.isSeen = true;
    f.store->setRead(m, false);
    QVERIFY(!f.list(MailboxKind::inbox).at(0).isSeen);
    // The server kept \Seen (the removal was refused), and so does the list in the end.
    QTRY_VERIFY(f.store->problems().contains(f.account.id));
    QVERIFY(f.list(MailboxKind::inbox).at(0).isSeen);
    // Counts commands received, whether accepted or refused: one adding the flag and one removing
    // it.
    QCOMPARE(f.count(QStringLiteral("UID STORE")), 2);
}

void TestStoreActions::searchOnlyResultChangesLocallyAndOnTheServer()
{
    StoreFixture f(fullMap());
    addStandardMailboxes(f.server);
    // Both messages have UID 1 but lie in different folders, so a store that matched on the UID
    // alone would change the wrong one.
    const MessageSummary inbox = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 1);
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {inbox}}}});
    const MessageSummary archived = cachedSummary(f.account, MailboxKind::archive, QStringLiteral("Archive"), 1);
    f.store->setServerSearch(searchHolding({inbox, archived}));

    // This message is in the search result only; the snapshot has no archive list. The change must
    // still reach the server.
    f.store->setRead(archived, true);
    QVERIFY(f.store->serverSearch()->results.at(1).isSeen);
    QVERIFY(!f.store->serverSearch()->results.at(0).isSeen); // same uid, other folder: untouched
    QVERIFY(!f.list(MailboxKind::inbox).at(0).isSeen);
    QTRY_COMPARE(f.count(QStringLiteral("UID STORE 1 +FLAGS.SILENT (\\Seen)")), 1);
    // The folder name may be sent with or without quotes, so both spellings are counted and one
    // SELECT of either kind is enough.
    QVERIFY(f.count(QStringLiteral("SELECT \"Archive\"")) + f.count(QStringLiteral("SELECT Archive")) >= 1);
}

void TestStoreActions::archiveWithoutArchiveFolder()
{
    FolderMap none = fullMap();
    // Without these two entries there is no target for archiving or reporting spam, while the
    // inbox itself is still known.
    none.archive.reset();
    none.junk.reset();
    none.inbox = QStringLiteral("INBOX");
    StoreFixture f(none);
    const MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 4);
    f.store->setSnapshot(f.account.id, {none, {{MailboxKind::inbox, {m}}}});
    QSignalSpy hidden(f.store.get(), &MailStore::pendingRemovalsChanged);
    // The refusal comes as a return value, at once. Nothing may be hidden first, which the signal
    // count and the unchanged list confirm below.
    QVERIFY(!f.store->archive(m));
    QVERIFY(!f.store->reportSpam(m));
    // No folder map at all answers the same.
    f.store->setSnapshot(f.account.id, {std::nullopt, {{MailboxKind::inbox, {m}}}});
    QVERIFY(!f.store->archive(m));
    QCOMPARE(hidden.count(), 0);
    QVERIFY(f.store->pendingRemovals().isEmpty());
    QCOMPARE(f.store->messages(MailboxKind::inbox, MailScope::account(f.account.id)).size(), 1);
    // Waits for a command that might have been sent in spite of the false result; no connection
    // may have been opened.
    QTest::qWait(50);
    QCOMPARE(f.server.connections(), 0);
}

void TestStoreActions::moveToMissingTrashShowsTheMessageAgain()
{
    FolderMap noTrash = fullMap();
    noTrash.trash.reset();
    StoreFixture f(noTrash);
    addStandardMailboxes(f.server);
    // Any UID MOVE is held unanswered. A store that sent one anyway would therefore not get the
    // folder error expected below, and the final count of 0 confirms that none was sent.
    f.server.setHook([](const QString &line, int) {
        return line.contains(QLatin1String("UID MOVE")) ? Action::hold : Action::answer;
    });
    const MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 4);
    f.store->setSnapshot(f.account.id, {noTrash, {{MailboxKind::inbox, {m}}}});
    const MailScope scope = MailScope::account(f.account.id);

    // Unlike archive, which answers false at once, this call hides the message first and reports
    // the missing folder later through problems().
    f.store->move(m, MailboxKind::trash, std::nullopt);
    QVERIFY(f.store->pendingRemovals().contains(m.id()));
    QVERIFY(f.store->messages(MailboxKind::inbox, scope).isEmpty());
    QTRY_VERIFY(f.store->problems().contains(f.account.id));
    QCOMPARE(f.store->problems().value(f.account.id),
             MailError::missingFolder(QStringLiteral("Trash")).errorDescription());
    // Once the failure is reported the message is no longer pending, and so the list shows it
    // again without a new sync.
    QVERIFY(f.store->pendingRemovals().isEmpty());
    QCOMPARE(f.store->messages(MailboxKind::inbox, scope).size(), 1);
    QCOMPARE(f.count(QStringLiteral("UID MOVE")), 0);
}

void TestStoreActions::archiveRemovesFromListAndSearch()
{
    StoreFixture f(fullMap());
    addStandardMailboxes(f.server);
    // The message really exists on the server, so the move can succeed. Its neighbour with uid + 1
    // exists only in the local lists and shows that nothing else is taken out.
    const quint32 uid = f.server.addMessage(QStringLiteral("INBOX"),
                                            rawMessage("a@example.org", "Keep", "x"));
    const MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), uid);
    const MessageSummary stays = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), uid + 1);
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m, stays}}}});
    f.store->setServerSearch(searchHolding({m, stays}));

    QVERIFY(f.store->archive(m));
    // Directly after the call the message is merely marked as pending. That mark goes when the
    // server has finished, and by then the message must be gone from the list, the saved file and
    // the search result.
    QVERIFY(f.store->pendingRemovals().contains(m.id()));
    QTRY_VERIFY(f.store->pendingRemovals().isEmpty());
    QCOMPARE(f.list(MailboxKind::inbox), QList<MessageSummary>{stays});
    QCOMPARE(f.savedList(MailboxKind::inbox), QList<MessageSummary>{stays});
    QCOMPARE(f.store->serverSearch()->results, QList<MessageSummary>{stays});
    // The snapshot had no archive list, and the move must not create one; a list holding just this
    // message would look like the whole folder.
    QVERIFY(!f.store->snapshots().value(f.account.id).messages.contains(MailboxKind::archive));
    QCOMPARE(f.server.uids(QStringLiteral("Archive")).size(), 1);
    QVERIFY(f.store->problems().isEmpty());
}

void TestStoreActions::notSpamSyncsTheInbox()
{
    StoreFixture f(fullMap());
    addStandardMailboxes(f.server);
    const quint32 uid = f.server.addMessage(QStringLiteral("Junk"),
                                            rawMessage("friend@example.org", "Not spam", "hello"));
    const MessageSummary m = cachedSummary(f.account, MailboxKind::junk, QStringLiteral("Junk"), uid);
    // The inbox is present but empty, so the message seen there later was not part of the starting
    // snapshot.
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::junk, {m}}, {MailboxKind::inbox, {}}}});

    // The second argument is where the message goes. The third names the folder to sync
    // afterwards, which brings the message into the inbox list.
    f.store->move(m, MailboxKind::inbox, MailboxKind::inbox);
    QTRY_COMPARE(f.list(MailboxKind::inbox).size(), 1);
    QVERIFY(f.list(MailboxKind::junk).isEmpty());
    // The subject is the one in the raw message put on the server.
    QCOMPARE(f.list(MailboxKind::inbox).at(0).subject, QStringLiteral("Not spam"));
    QVERIFY(f.store->pendingRemovals().isEmpty());
}

void TestStoreActions::markAnsweredFailureIsIgnored()
{
    StoreFixture f(fullMap());
    addStandardMailboxes(f.server);
    // Refuses just the command for this flag, so other traffic goes on as usual.
    f.server.setHook(refusing(QStringLiteral("\\Answered")));
    const MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 2);
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m}}}});
    f.store->setServerSearch(searchHolding({m}));
    f.store->markAnswered(m);
    QVERIFY(f.list(MailboxKind::inbox).at(0).isAnswered);
    QVERIFY(f.store->serverSearch()->results.at(0).isAnswered);
    // Shows that the command was really sent, so the missing problem below is not due to the
    // server never having been asked.
    QTRY_COMPARE(f.count(QStringLiteral("+FLAGS.SILENT (\\Answered)")), 1);
    QTest::qWait(100);
    // A refused seen or flagged change is reverted, but this one stays in place and is not
    // reported.
    QVERIFY(f.list(MailboxKind::inbox).at(0).isAnswered);
    QVERIFY(f.store->problems().isEmpty());
}

void TestStoreActions::demoActionsStayInMemory()
{
    Preferences preferences;
    // The second argument makes this a demo store, which has accounts and messages but no
    // sessions.
    MailStore store(&preferences, true);
    QVERIFY(store.sessions().isEmpty());
    const QUuid personal = store.accounts().at(0).id;
    const MailScope scope = MailScope::account(personal);
    // A copy taken before the changes, used further down as the state to compare with.
    const QList<MessageSummary> inbox = store.messages(MailboxKind::inbox, scope);
    QCOMPARE(inbox.size(), 3);

    QVERIFY(store.archive(inbox.at(0)));
    store.setRead(inbox.at(1), !inbox.at(1).isSeen);
    store.setStarred(inbox.at(2));
    QTest::qWait(50);
    // One of three messages was archived, which leaves 2. It stays in the pending removals,
    // because no server answer ever comes to complete the move.
    QCOMPARE(store.messages(MailboxKind::inbox, scope).size(), 2);
    QVERIFY(store.pendingRemovals().contains(inbox.at(0).id()));
    QCOMPARE(store.message(inbox.at(1).id())->isSeen, !inbox.at(1).isSeen);
    QVERIFY(store.message(inbox.at(2).id())->isFlagged != inbox.at(2).isFlagged);
    // Demo changes must not be saved: the folder was cleared before this test and has to be empty
    // still.
    QVERIFY(cacheFolderIsEmpty());
}

QTEST_GUILESS_MAIN(TestStoreActions)
#include "tst_StoreActions.moc"
