/*
 * Runs AccountSession against a scripted IMAP server and judges it mostly from the server's side:
 * which commands arrived, in what order and on how many connections. Fixture joins a server, an
 * account and a session that asks a callback for the password. A hook on the server decides for
 * each command line whether to answer, hold, refuse or drop, which lets a test stop an operation
 * at a chosen point. Operations return futures, and a test that holds a reply must release it
 * before it waits for that operation, unless it is testing the time-out. The CA variable set in
 * initTestCase() must be in place before the first connection.
 */
#include "FakeImapServer.h"
#include "SessionTestSupport.h"

#include "mail/MailError.h"
#include "platform/PlatformError.h"
#include "store/AccountSession.h"

#include <QTest>

using namespace solvane;
using namespace solvane::test;
using Action = FakeImapServer::Action;

namespace {

const QString user = QStringLiteral("alice@example.org");
// The space and the double quotes make each successful login also a test of quoting: sent without
// escapes, the quotes would end the IMAP string too early.
const QString password = QStringLiteral("s3cret \"quoted\"");

// The server is declared first, so it is destroyed last and is still there when the fixture lets
// go of its session.
struct Fixture {
    FakeImapServer server;
    Account account;
    std::shared_ptr<AccountSession> session;

    // No folder map means that the session has nothing cached. The stored password is what the
    // session reads, while the server always expects the constant above; a different value gives a
    // refused login and nullopt a missing password.
    explicit Fixture(std::optional<FolderMap> folders = std::nullopt,
                     std::optional<QString> storedPassword = password, double timeout = 60)
    {
        server.addUser(user, password);
        account = localAccount(server.port(), user);
        session = AccountSession::create(account, std::move(folders),
                                         [storedPassword](const QUuid &) { return storedPassword; },
                                         timeout);
    }
    // Matches anywhere in the logged command, so callers put spaces or arguments around a word to
    // narrow it, as in " LOGIN ". It covers all connections of the server, not just the current
    // one.
    int count(const QString &containing) const { return int(server.commands(containing).size()); }
};

// Because it names a junk folder, a session given this map doesn't ask the server for its folder
// list. The names are not checked against the server, so a test that uses Archive or Sent has to
// add that mailbox itself.
FolderMap mapWithJunk()
{
    FolderMap map;
    map.junk = QStringLiteral("Junk");
    map.archive = QStringLiteral("Archive");
    map.sent = QStringLiteral("Sent");
    return map;
}

// Both ends are included: range(1, 20) gives 20 UIDs. A first above last gives an empty list. The
// last value must stay below the quint32 maximum, since the counter has to pass it for the loop to
// end.
QList<quint32> range(quint32 first, quint32 last)
{
    QList<quint32> uids;
    for (quint32 uid = first; uid <= last; ++uid)
        uids.append(uid);
    return uids;
}

} // namespace

// The tests share no session or server; each makes its own, so counts of logins and connections
// start at zero in every function and data row.
class TestAccountSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void oneLoginServesTwoOperations();
    void laterOperationWaitsForASlowOneAndSurvivesAFailure();
    void reconnectsOnceAfterTheServerDroppedTheConnection_data();
    void reconnectsOnceAfterTheServerDroppedTheConnection();
    void readTimeOutIsRetriedOnlyOnAReusedConnection_data();
    void readTimeOutIsRetriedOnlyOnAReusedConnection();
    void wrongPasswordFailsOnceAndTheNextOperationLogsInAgain();
    void missingPasswordSendsNothing();
    void passwordReadAheadServesOneConnect_data();
    void passwordReadAheadServesOneConnect();
    void folderListRules_data();
    void folderListRules();
    void fetchWindowCountsFromTheSelect_data();
    void fetchWindowCountsFromTheSelect();
    void bodiesGoInGroupsOfEightWithoutAnotherSelect();
    void staleUidValidityActsOnNothing_data();
    void staleUidValidityActsOnNothing();
    void missingTargetFolder_data();
    void missingTargetFolder();
    void archiveAllMovesOnlyTheExactSender();
    void archiveAllMovesInGroupsOf400();
    void brokenNonIdempotentCommandIsNotRepeated_data();
    void brokenNonIdempotentCommandIsNotRepeated();
    void appendAfterAnIdleDropIsSentOnce();
    void fallbackMoveAfterAnIdleDropCopiesOnce();
    void closeWaitsForTheRunningOperation();
    void closeWithoutConnectionSendsNothing();
    void verifyFallsBackToTheLocalPart_data();
    void verifyFallsBackToTheLocalPart();
    void verifyUnreachableHostFailsAtOnce();
};

void TestAccountSession::initTestCase()
{
    // Without the variable the path becomes "/ca/ca.pem", and the check below then stops the run
    // with its message.
    const QString peers = qEnvironmentVariable("SOLVANE_PEERS");
    QVERIFY2(QFile::exists(peers + QStringLiteral("/ca/ca.pem")), "the ca fixture has not run");
    qputenv("SOLVANE_EXTRA_CA_CERTS", (peers + QStringLiteral("/ca/ca.pem")).toUtf8());
}

void TestAccountSession::oneLoginServesTwoOperations()
{
    Fixture f;
    f.server.fillMailbox(QStringLiteral("INBOX"), 3);
    f.session->fetchFolder(MailboxKind::inbox, 150).waitForFinished();
    // The first fetch opened the connection and logged in; this one must find both ready. The 150
    // is an upper limit on messages, so a folder of three returns three.
    const auto second = f.session->fetchFolder(MailboxKind::inbox, 150).result();
    QCOMPARE(second.messages.size(), 3);
    QCOMPARE(f.count(QStringLiteral(" LOGIN ")), 1);
    QCOMPARE(f.server.connections(), 1);
    QCOMPARE(f.count(QStringLiteral("2: ")), 0);
}

// Queues three operations at once: one that is held, one that fails and one that should work. They
// must run strictly in that order, and the failure in the middle must cost neither the last
// operation nor the connection.
void TestAccountSession::laterOperationWaitsForASlowOneAndSurvivesAFailure()
{
    Fixture f;
    f.server.fillMailbox(QStringLiteral("INBOX"), 2);
    std::atomic<bool> holdFetch = true;
    // The exchange turns the flag off on the first match, so one reply is held and later fetches
    // are answered. It is atomic because the hook runs while the test thread may be blocked on a
    // future.
    f.server.setHook([&](const QString &line, int) {
        return line.contains(QLatin1String(" FETCH 1:2")) && holdFetch.exchange(false)
                   ? Action::hold : Action::answer;
    });
    auto slow = f.session->fetchFolder(MailboxKind::inbox, 150);
    // The server has no folder of this name, so its SELECT is refused and this future fails with a
    // server error.
    auto failing = f.session->fetchBodies({1}, QStringLiteral("Missing"), 1);
    auto after = f.session->setFlag(QStringLiteral("\\Seen"), true, {1}, QStringLiteral("INBOX"), 1);
    QTRY_COMPARE(f.count(QStringLiteral("FETCH 1:2")), 1);
    QTest::qWait(50);  // the queue must stay put while the server sits on the reply
    QCOMPARE(f.count(QStringLiteral("SELECT \"Missing\"")), 0);
    QVERIFY(!slow.isFinished());
    f.server.release();
    // Waiting for the last one is enough: the queue keeps its order, so the two before it have
    // ended as well.
    after.waitForFinished();
    QCOMPARE(slow.result().messages.size(), 2);
    const auto error = mailErrorOf(failing);
    QVERIFY(error && error->kind == MailError::Kind::server);
    const QStringList log = f.server.log();
    // Gives the place of the first log line with the text, or -1 if there is none. The chained
    // comparisons below also prove presence: the fetch is known to be logged, so a missing SELECT
    // at -1 would fail the first one, and a missing STORE the second.
    const auto at = [&](const QString &text) {
        for (qsizetype i = 0; i < log.size(); ++i)
            if (log[i].contains(text))
                return i;
        return qsizetype(-1);
    };
    QVERIFY(at(QStringLiteral("FETCH 1:2")) < at(QStringLiteral("SELECT \"Missing\"")));
    QVERIFY(at(QStringLiteral("SELECT \"Missing\"")) < at(QStringLiteral("UID STORE 1 +FLAGS.SILENT (\\Seen)")));
    // A refusal by the server is an answer like any other, so the session keeps its connection
    // instead of starting a new one.
    QCOMPARE(f.server.connections(), 1);
}

// The two rows differ in when the loss can be noticed: before the next operation sends anything,
// or as a reaction to its first command. The caller must see no difference.
void TestAccountSession::reconnectsOnceAfterTheServerDroppedTheConnection_data()
{
    QTest::addColumn<bool>("dropBetween");
    QTest::newRow("idle connection dropped between operations") << true;
    QTest::newRow("connection dropped at the next operation's first command") << false;
}

void TestAccountSession::reconnectsOnceAfterTheServerDroppedTheConnection()
{
    QFETCH(bool, dropBetween);
    Fixture f;
    f.server.fillMailbox(QStringLiteral("INBOX"), 4);
    f.session->fetchFolder(MailboxKind::inbox, 150).waitForFinished();
    if (dropBetween) {
        f.server.dropAll();
    } else {
        std::atomic<bool> once = true;
        f.server.setHook([&](const QString &line, int connection) {
            return connection == 1 && line.contains(QLatin1String("SELECT")) && f.count(QStringLiteral("SELECT")) == 2
                           && once.exchange(false)
                       ? Action::drop : Action::answer;
        });
    }
    // The result arrives without an error, so the session replaced the lost connection by itself.
    // The counts below show that it did so once, with one login for each connection.
    const auto result = f.session->fetchFolder(MailboxKind::inbox, 150).result();
    QCOMPARE(result.messages.size(), 4);
    QCOMPARE(f.server.connections(), 2);
    QCOMPARE(f.count(QStringLiteral(" LOGIN ")), 2);
}

// Silence on an old connection may just mean that the connection has died, so one new attempt is
// worth it. On a connection opened for this operation the silence goes to the caller, who would
// otherwise wait for a second time-out.
void TestAccountSession::readTimeOutIsRetriedOnlyOnAReusedConnection_data()
{
    QTest::addColumn<bool>("reused");
    QTest::newRow("silent server on a reused connection: one more attempt") << true;
    QTest::newRow("silent server at a new connection's login: to the caller") << false;
}

void TestAccountSession::readTimeOutIsRetriedOnlyOnAReusedConnection()
{
    QFETCH(bool, reused);
    // A short time-out, since the test has to sit through it; the other fixtures use 60, which the
    // tests are not meant to reach.
    Fixture f(std::nullopt, password, 0.3);
    f.server.fillMailbox(QStringLiteral("INBOX"), 1);
    if (reused)
        f.session->fetchFolder(MailboxKind::inbox, 150).waitForFinished();
    std::atomic<bool> once = true;
    // The reused connection is already logged in, so its next command is a SELECT. A new
    // connection falls silent earlier, at LOGIN.
    const QString silentAt = reused ? QStringLiteral("SELECT") : QStringLiteral("LOGIN");
    f.server.setHook([&](const QString &line, int) {
        return line.contains(silentAt) && once.exchange(false) ? Action::hold : Action::answer;
    });
    auto future = f.session->fetchFolder(MailboxKind::inbox, 150);
    if (reused) {
        // The held SELECT ran into the time-out, and the flag was spent by then, so the second
        // attempt on connection two got its answer.
        QCOMPARE(future.result().messages.size(), 1);
        QCOMPARE(f.server.connections(), 2);
    } else {
        // Caught by hand because the time-out is a PlatformError, and mailErrorOf turns only a
        // MailError into a value; other exceptions would pass through it.
        bool timedOut = false;
        try {
            future.waitForFinished();
        } catch (const PlatformError &error) {
            timedOut = error.code == PlatformError::timedOut;
        }
        QVERIFY(timedOut);
        QCOMPARE(f.server.connections(), 1);
    }
    f.server.release();
}

// A refused password must not be tried again within one operation, but it must not block the
// session for good either: the next operation makes a fresh attempt.
void TestAccountSession::wrongPasswordFailsOnceAndTheNextOperationLogsInAgain()
{
    Fixture f(std::nullopt, QStringLiteral("wrong"));
    const auto first = mailErrorOf(f.session->fetchFolder(MailboxKind::inbox, 150));
    QVERIFY(first && first->kind == MailError::Kind::authentication);
    QCOMPARE(first->errorDescription(),
             QStringLiteral("The server didn't accept the email or password. Invalid credentials"));
    QCOMPARE(f.count(QStringLiteral(" LOGIN ")), 1);
    const auto second = mailErrorOf(f.session->fetchFolder(MailboxKind::inbox, 150));
    QVERIFY(second && second->kind == MailError::Kind::authentication);
    QCOMPARE(f.count(QStringLiteral(" LOGIN ")), 2);
    // The second login came on its own connection, so the one with the refused login was not kept
    // for later use.
    QCOMPARE(f.server.connections(), 2);
}

// The password is looked up before the connection is opened, so a missing one is reported without
// the server seeing a client at all.
void TestAccountSession::missingPasswordSendsNothing()
{
    Fixture f(std::nullopt, std::nullopt);
    const auto error = mailErrorOf(f.session->fetchFolder(MailboxKind::inbox, 150));
    QVERIFY(error && error->kind == MailError::Kind::missingPassword);
    QCOMPARE(f.server.connections(), 0);
}

// A password read ahead is held for one connect and then forgotten. In the first row the read
// ahead is read 1 and serves the first fetch; the reconnect makes read 2, gets "wrong" and is
// refused. In the second row the given password replaces the first read, so the reconnect makes
// read 1 and finds nothing. In the third row the early read finds nothing, so the connect makes
// read 2 and the reconnect read 3, both with success.
void TestAccountSession::passwordReadAheadServesOneConnect_data()
{
    using Answer = std::optional<QString>;
    using Outcome = std::optional<MailError::Kind>;
    QTest::addColumn<Answer>("known");   // given to readPasswordAhead
    QTest::addColumn<Answer>("ahead");   // the keyring's answer while reading ahead
    QTest::addColumn<Answer>("later");   // ... and from then on
    QTest::addColumn<int>("readsAtFirst");
    QTest::addColumn<Outcome>("afterReconnect");
    QTest::addColumn<int>("readsAtEnd");
    const Answer none;
    QTest::newRow("read ahead, taken once; a reconnect reads afresh")
        << none << Answer(password) << Answer(QStringLiteral("wrong")) << 1
        << Outcome(MailError::Kind::authentication) << 2;
    QTest::newRow("a password just saved is held without reading the keyring")
        << Answer(password) << none << none << 0 << Outcome(MailError::Kind::missingPassword) << 1;
    QTest::newRow("nothing found ahead: the connect asks the keyring again")
        << none << none << Answer(password) << 2 << Outcome() << 3;
}

void TestAccountSession::passwordReadAheadServesOneConnect()
{
    QFETCH(std::optional<QString>, known);
    QFETCH(std::optional<QString>, ahead);
    QFETCH(std::optional<QString>, later);
    QFETCH(int, readsAtFirst);
    QFETCH(std::optional<MailError::Kind>, afterReconnect);
    QFETCH(int, readsAtEnd);
    FakeImapServer server;
    server.addUser(user, password);
    server.fillMailbox(QStringLiteral("INBOX"), 2);
    std::mutex mutex;
    std::optional<QString> answer = ahead;
    int reads = 0;
    // The callback uses the mutex, the answer and the counter by reference. The session is
    // declared after them and is therefore released first.
    auto session = AccountSession::create(localAccount(server.port(), user), std::nullopt, [&](const QUuid &) {
        const std::lock_guard lock(mutex);
        ++reads;
        return answer;
    });
    // Must finish before the answer is changed below; otherwise the early read could already see
    // the later value and the expected counts would no longer hold.
    session->readPasswordAhead(known).waitForFinished();
    {
        const std::lock_guard lock(mutex);
        answer = later;
    }
    QCOMPARE(session->fetchFolder(MailboxKind::inbox, 150).result().messages.size(), 2);
    QCOMPARE(reads, readsAtFirst);
    // Ends the connection that used up the held password, so the next fetch has to connect, and
    // get a password, once more.
    server.dropAll();
    const std::optional<MailError> error = mailErrorOf(session->fetchFolder(MailboxKind::inbox, 150));
    // Reduces the outcome to the kind of the error, with nullopt for success, which is how the
    // table writes a reconnect that works.
    QCOMPARE(error ? std::optional(error->kind) : std::nullopt, afterReconnect);
    QCOMPARE(reads, readsAtEnd);
}

// A cached map is used as it is if it names a junk folder; otherwise the session asks for the list
// once. If that request is refused, the operation fails. Afterwards a session with a cached map
// makes do with it, which leaves the count at 1, while one without a map has to ask again, which
// makes it 2.
void TestAccountSession::folderListRules_data()
{
    QTest::addColumn<std::optional<FolderMap>>("cached");
    QTest::addColumn<bool>("refuseFirstList");
    QTest::addColumn<int>("lists");
    QTest::addColumn<bool>("firstFails");
    FolderMap noJunk;
    noJunk.sent = QStringLiteral("Sent");
    QTest::newRow("cached map with junk: never listed") << std::optional(mapWithJunk()) << false << 0 << false;
    QTest::newRow("cached map without junk: listed once") << std::optional(noJunk) << false << 1 << false;
    QTest::newRow("no map: listed once") << std::optional<FolderMap>() << false << 1 << false;
    QTest::newRow("cached map, first list refused: map used after") << std::optional(noJunk) << true << 1 << true;
    QTest::newRow("no map, first list refused: listed again") << std::optional<FolderMap>() << true << 2 << true;
}

void TestAccountSession::folderListRules()
{
    QFETCH(std::optional<FolderMap>, cached);
    QFETCH(bool, refuseFirstList);
    QFETCH(int, lists);
    QFETCH(bool, firstFails);
    Fixture f(cached);
    f.server.addMailbox(QStringLiteral("Junk"), QStringLiteral("\\Junk"));
    std::atomic<bool> refuse = refuseFirstList;
    // Refuses at most the first LIST, so a row that expects two lists gets its folders from the
    // second.
    f.server.setHook([&](const QString &line, int) {
        return line.contains(QLatin1String(" LIST ")) && refuse.exchange(false) ? Action::refuse
                                                                                 : Action::answer;
    });
    const auto first = mailErrorOf(f.session->fetchFolder(MailboxKind::inbox, 150));
    QCOMPARE(bool(first), firstFails);
    // waitForFinished rethrows the error of a failed operation, so this call and the next also
    // prove that everything after the first fetch succeeds. That includes the junk fetch in the
    // row whose map still names no junk folder.
    f.session->fetchFolder(MailboxKind::junk, 60).waitForFinished();
    f.session->fetchFolder(MailboxKind::inbox, 150).waitForFinished();
    QCOMPARE(f.count(QStringLiteral(" LIST ")), lists);
}

// The window ends at the folder's message count and starts at count - limit + 1, but not below 1.
// For 400 messages and a limit of 150 that is 251, for a limit of 60 it is 341, and for 17
// messages it is 1. An empty folder has no valid range, so no FETCH may be sent.
void TestAccountSession::fetchWindowCountsFromTheSelect_data()
{
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fetch");
    QTest::newRow("inbox of 400, newest 150") << 400 << int(MailboxKind::inbox) << "FETCH 251:400 (UID";
    QTest::newRow("inbox of 17") << 17 << int(MailboxKind::inbox) << "FETCH 1:17 (UID";
    QTest::newRow("archive of 400, newest 60") << 400 << int(MailboxKind::archive) << "FETCH 341:400 (UID";
    QTest::newRow("empty folder") << 0 << int(MailboxKind::inbox) << QString();
}

void TestAccountSession::fetchWindowCountsFromTheSelect()
{
    QFETCH(int, messages);
    QFETCH(int, kind);
    QFETCH(QString, fetch);
    Fixture f(mapWithJunk());
    const auto mailboxKind = MailboxKind(kind);
    const QString folder = mailboxKind == MailboxKind::inbox ? QStringLiteral("INBOX") : QStringLiteral("Archive");
    // An unusual UIDVALIDITY, so the check on the summaries can tell a value taken from the
    // server's reply from a default.
    f.server.addMailbox(folder, {}, 777);
    f.server.fillMailbox(folder, messages);
    const auto result =
        f.session->fetchFolder(mailboxKind, mailboxKind == MailboxKind::inbox ? 150 : 60).result();
    // One SELECT is enough, because its reply already gives the message count from which the
    // window is worked out.
    QCOMPARE(f.count(QStringLiteral("SELECT \"%1\"").arg(folder)), 1);
    // An empty expected command marks the row for the empty folder.
    if (fetch.isEmpty()) {
        QCOMPARE(f.count(QStringLiteral("FETCH")), 0);
        QVERIFY(result.messages.isEmpty());
        return;
    }
    QCOMPARE(f.count(fetch), 1);
    QCOMPARE(result.messages.size(), std::min(messages, mailboxKind == MailboxKind::inbox ? 150 : 60));
    // The UIDs of the filled mailbox run from 1 up to the count, so the newest message has the
    // count as its UID and must come last in the result.
    QCOMPARE(result.messages.last().uid, quint32(messages));
    for (const MessageSummary &summary : result.messages) {
        QCOMPARE(summary.uidValidity, 777u);
        QCOMPARE(summary.folder, folder);
        QCOMPARE(summary.kind, mailboxKind);
    }
}

// Twenty UIDs are fetched as 8, 8 and 4. The folder is still selected from the fetch before, so
// the only SELECT in the log is that one.
void TestAccountSession::bodiesGoInGroupsOfEightWithoutAnotherSelect()
{
    Fixture f(mapWithJunk());
    f.server.fillMailbox(QStringLiteral("INBOX"), 20);
    f.session->fetchFolder(MailboxKind::inbox, 150).waitForFinished();
    const auto bodies = f.session->fetchBodies(range(1, 20), QStringLiteral("INBOX"), 1).result();
    QCOMPARE(bodies.size(), 20);
    QVERIFY(bodies.value(20).contains("Body 20"));
    QCOMPARE(f.count(QStringLiteral("SELECT")), 1);
    const QStringList fetches = f.server.commands(QStringLiteral("UID FETCH"));
    QCOMPARE(fetches.size(), 3);
    // PEEK matters here: a plain BODY[] fetch makes an IMAP server set the \Seen flag, so loading
    // bodies would mark the mail as read.
    QVERIFY(fetches[0].endsWith(QLatin1String("UID FETCH 1,2,3,4,5,6,7,8 (UID BODY.PEEK[])")));
    QVERIFY(fetches[1].endsWith(QLatin1String("UID FETCH 9,10,11,12,13,14,15,16 (UID BODY.PEEK[])")));
    QVERIFY(fetches[2].endsWith(QLatin1String("UID FETCH 17,18,19,20 (UID BODY.PEEK[])")));
}

// Each operation is tested twice, because the current UIDVALIDITY can come from a SELECT made for
// this operation or from one remembered from earlier. Both paths must notice the change.
void TestAccountSession::staleUidValidityActsOnNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("selectedBefore");
    QTest::addColumn<QString>("forbidden");
    for (bool selected : {false, true}) {
        const char *how = selected ? ", folder already selected" : "";
        QTest::addRow("body fetch%s", how) << "bodies" << selected << "UID FETCH";
        QTest::addRow("flag change%s", how) << "flag" << selected << "UID STORE";
        QTest::addRow("move%s", how) << "move" << selected << "UID MOVE";
    }
}

// UIDs mean something only together with the UIDVALIDITY they were read under. The caller holds 8
// and the server is at 9, so UID 1 may now be a different message, and fetching, flagging or
// moving it would hit the wrong one.
void TestAccountSession::staleUidValidityActsOnNothing()
{
    QFETCH(QString, operation);
    QFETCH(bool, selectedBefore);
    QFETCH(QString, forbidden);
    Fixture f(mapWithJunk());
    f.server.addMailbox(QStringLiteral("Archive"));
    f.server.setUidValidity(QStringLiteral("INBOX"), 9);
    f.server.fillMailbox(QStringLiteral("INBOX"), 3);
    if (selectedBefore)
        f.session->fetchFolder(MailboxKind::inbox, 150).waitForFinished();
    const QString inbox = QStringLiteral("INBOX");
    std::optional<MailError> error;
    if (operation == QLatin1String("bodies"))
        error = mailErrorOf(f.session->fetchBodies({1, 2}, inbox, 8));
    else if (operation == QLatin1String("flag"))
        error = mailErrorOf(f.session->setFlag(QStringLiteral("\\Seen"), true, {1}, inbox, 8));
    else
        error = mailErrorOf(f.session->move({1}, inbox, 8, MailboxKind::archive));
    QVERIFY(error && error->kind == MailError::Kind::server);
    QVERIFY2(error->errorDescription().contains(QLatin1String("UIDVALIDITY 8, now 9")),
             qPrintable(error->errorDescription()));
    // The refusal comes before the command is sent, not from a reply to it: the server never saw
    // one, and the three messages are still in the inbox.
    QCOMPARE(f.count(forbidden), 0);
    QCOMPARE(f.server.uids(inbox).size(), 3);
    QCOMPARE(f.server.connections(), 1);  // no retry for a server error
}

// The texts are compared in full because they use the wording for users, where the junk folder is
// called Spam.
void TestAccountSession::missingTargetFolder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("trash") << int(MailboxKind::trash) << "This account has no Trash folder.";
    QTest::newRow("junk") << int(MailboxKind::junk) << "This account has no Spam folder.";
}

void TestAccountSession::missingTargetFolder()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    Fixture f;  // the server lists only INBOX
    f.server.fillMailbox(QStringLiteral("INBOX"), 1);
    const auto error = mailErrorOf(f.session->move({1}, QStringLiteral("INBOX"), 1, MailboxKind(kind)));
    QVERIFY(error && error->kind == MailError::Kind::missingFolder);
    QCOMPARE(error->errorDescription(), text);
    const QStringList log = f.server.log();
    // With nothing cached the session asked for the folder list, found no target and stopped
    // there. No command touched the message after that.
    QVERIFY(log.last().contains(QLatin1String(" LIST ")));
}

// Of the five senders, the first four contain the wanted address in some letter case, so a search
// by substring would take four. Only the first and third are that address: "dailynews@" is longer
// at the front and ".evil.test" at the end. The display name and upper or lower case don't count.
void TestAccountSession::archiveAllMovesOnlyTheExactSender()
{
    Fixture f(mapWithJunk());
    f.server.addMailbox(QStringLiteral("Archive"));
    const auto mail = [](const char *from, int n) {
        return QStringLiteral("From: %1\r\nSubject: Deal %2\r\n\r\nText\r\n").arg(QLatin1String(from)).arg(n).toUtf8();
    };
    const quint32 a = f.server.addMessage("INBOX", mail("Shop News <news@shop.example>", 1));
    f.server.addMessage("INBOX", mail("Daily <dailynews@shop.example>", 2));
    const quint32 c = f.server.addMessage("INBOX", mail("NEWS@Shop.Example", 3));
    f.server.addMessage("INBOX", mail("news@shop.example.evil.test", 4));
    f.server.addMessage("INBOX", mail("Other <other@example.org>", 5));
    const int moved = f.session->archiveAll(QStringLiteral("news@shop.example")).result();
    QCOMPARE(moved, 2);
    QCOMPARE(f.server.commands(QStringLiteral("UID MOVE")).size(), 1);
    // Both matches go in one command, in the order of their UIDs, and the result of archiveAll is
    // the number of messages moved.
    QVERIFY(f.server.commands(QStringLiteral("UID MOVE")).first().endsWith(
        QStringLiteral("UID MOVE %1,%2 \"Archive\"").arg(a).arg(c)));
    QCOMPARE(f.server.uids(QStringLiteral("INBOX")).size(), 3);
    QCOMPARE(f.server.uids(QStringLiteral("Archive")).size(), 2);
}

// 950 messages make groups of 400, 400 and 150. The UIDs are listed one by one, so a group of n
// has n - 1 commas: 399, 399 and 149.
void TestAccountSession::archiveAllMovesInGroupsOf400()
{
    Fixture f(mapWithJunk());
    f.server.addMailbox(QStringLiteral("Archive"));
    for (int i = 0; i < 950; ++i)
        f.server.addMessage(QStringLiteral("INBOX"), "From: list@news.example\r\n\r\nx\r\n");
    QCOMPARE(f.session->archiveAll(QStringLiteral("list@news.example")).result(), 950);
    const QStringList moves = f.server.commands(QStringLiteral("UID MOVE"));
    QCOMPARE(moves.size(), 3);
    QCOMPARE(moves[0].count(QLatin1Char(',')), 399);
    QCOMPARE(moves[1].count(QLatin1Char(',')), 399);
    QCOMPARE(moves[2].count(QLatin1Char(',')), 149);
    QCOMPARE(f.server.uids(QStringLiteral("Archive")).size(), 950);

    // Starts the log afresh, so that the three moves from above don't count in the check that a
    // run without matches sends none.
    f.server.clearLog();
    QCOMPARE(f.session->archiveAll(QStringLiteral("list@news.example")).result(), 0);
    QCOMPARE(f.count(QStringLiteral("UID MOVE")), 0);
}

// A broken connection leaves it open whether the last command took effect. Repeating an APPEND, or
// the COPY of a move made without the MOVE extension, could leave a second copy, so those are sent
// once and the operation fails. UID MOVE takes the message out of the folder as it copies, so a
// second run can't double it and the session sends it again.
void TestAccountSession::brokenNonIdempotentCommandIsNotRepeated_data()
{
    QTest::addColumn<QString>("capabilities");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("dropAt");
    QTest::addColumn<QString>("counted");
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("fails");
    QTest::newRow("append broken after its command line") << "MOVE UIDPLUS" << "append" << "APPEND" << "APPEND" << 1 << true;
    // Without MOVE in the capabilities the session copies first and then flags the original with
    // UID STORE. Dropping at the STORE means that the copy is already in Archive, which is why the
    // count looks at UID COPY.
    QTest::newRow("fallback move broken after the copy") << "UIDPLUS" << "move" << "UID STORE" << "UID COPY" << 1 << true;
    // The move is the first operation of this session, so a dropped connection is tried again even
    // when it was new, unlike the time-out at a new connection's login.
    QTest::newRow("real move is simply run again") << "MOVE UIDPLUS" << "move" << "UID MOVE" << "UID MOVE" << 2 << false;
}

void TestAccountSession::brokenNonIdempotentCommandIsNotRepeated()
{
    QFETCH(QString, capabilities);
    QFETCH(QString, operation);
    QFETCH(QString, dropAt);
    QFETCH(QString, counted);
    QFETCH(int, sent);
    QFETCH(bool, fails);
    Fixture f(mapWithJunk());
    // Has to be set before the first operation, since the session connects then and picks its way
    // of moving by what the server offers.
    f.server.setCapabilities(capabilities);
    f.server.addMailbox(QStringLiteral("Archive"));
    f.server.addMailbox(QStringLiteral("Sent"));
    f.server.fillMailbox(QStringLiteral("INBOX"), 2);
    std::atomic<bool> once = true;
    // Drops one time only. The second UID MOVE and the fetch at the end therefore get normal
    // answers.
    f.server.setHook([&](const QString &line, int) {
        return line.contains(dropAt) && once.exchange(false) ? Action::drop : Action::answer;
    });
    std::optional<MailError> error;
    if (operation == QLatin1String("append"))
        error = mailErrorOf(f.session->appendToSent("Subject: sent\r\n\r\nhello\r\n"));
    else
        error = mailErrorOf(f.session->move({1}, QStringLiteral("INBOX"), 1, MailboxKind::archive));
    QCOMPARE(f.count(counted), sent);
    QCOMPARE(bool(error), fails);
    // The error says that the connection closed, not that the server refused, so a caller can tell
    // an open outcome from a definite no.
    if (error)
        QCOMPARE(error->kind, MailError::Kind::closed);
    // The session is usable again afterwards, on a new connection.
    f.session->fetchFolder(MailboxKind::inbox, 150).waitForFinished();
}

// The counterpart to the broken append above: here the connection was lost before the APPEND
// began, so nothing can be stored twice and the session may reconnect and send it.
void TestAccountSession::appendAfterAnIdleDropIsSentOnce()
{
    Fixture f(mapWithJunk());
    f.server.addMailbox(QStringLiteral("Sent"), QStringLiteral("\\Sent"));
    f.session->fetchFolder(MailboxKind::inbox, 150).waitForFinished();
    f.server.dropAll();
    const QByteArray message = "Subject: hi\r\n\r\nbody\r\n";
    f.session->appendToSent(message).waitForFinished();
    // The number in braces is the IMAP literal size, which must match the bytes that follow
    // exactly. For this message it is 21: 11 for the subject line, 4 for the two line ends, 4 for
    // the body and 2 for its line end.
    QCOMPARE(f.count(QStringLiteral("APPEND \"Sent\" (\\Seen) {%1}").arg(message.size())), 1);
    QCOMPARE(f.server.appended(QStringLiteral("Sent")), QList<QByteArray>{message});
}

// After the drop the session must forget that INBOX was selected. A new connection has no folder
// open, and a UID COPY sent without a new SELECT would be refused.
void TestAccountSession::fallbackMoveAfterAnIdleDropCopiesOnce()
{
    Fixture f(mapWithJunk());
    f.server.setCapabilities(QStringLiteral("UIDPLUS"));
    f.server.addMailbox(QStringLiteral("Archive"));
    f.server.fillMailbox(QStringLiteral("INBOX"), 2);
    f.session->fetchFolder(MailboxKind::inbox, 150).waitForFinished();  // leaves INBOX selected
    f.server.dropAll();
    f.session->move({1}, QStringLiteral("INBOX"), 1, MailboxKind::archive).waitForFinished();
    QCOMPARE(f.count(QStringLiteral("UID COPY 1 \"Archive\"")), 1);
    QCOMPARE(f.server.uids(QStringLiteral("Archive")).size(), 1);
    // UID 1 has left the inbox and UID 2 is untouched, so the fallback removed just the message it
    // had copied.
    QCOMPARE(f.server.uids(QStringLiteral("INBOX")), QList<quint32>{2});
}

// Closing takes its turn behind the running operation: LOGOUT may go out only after the held fetch
// has its reply, and the fetch must still deliver its result.
void TestAccountSession::closeWaitsForTheRunningOperation()
{
    Fixture f;
    f.server.fillMailbox(QStringLiteral("INBOX"), 2);
    // Unlike the hooks with a one-time flag, this one holds every such fetch. It has to be cleared
    // before the last fetch of the test, which sends the same range and would otherwise hang.
    f.server.setHook([&](const QString &line, int) {
        return line.contains(QLatin1String("FETCH 1:2")) ? Action::hold : Action::answer;
    });
    auto fetch = f.session->fetchFolder(MailboxKind::inbox, 150);
    QTRY_COMPARE(f.count(QStringLiteral("FETCH 1:2")), 1);
    auto closing = f.session->close();
    // Gives a LOGOUT sent too early the time to arrive; checking at once could miss it.
    QTest::qWait(50);
    QCOMPARE(f.count(QStringLiteral("LOGOUT")), 0);
    f.server.release();
    closing.waitForFinished();  // never fails, although LOGOUT ends in BYE
    QCOMPARE(fetch.result().messages.size(), 2);
    const QStringList log = f.server.log();
    QVERIFY(log.last().endsWith(QLatin1String(" LOGOUT")));
    // A later operation connects again.
    f.server.setHook({});
    f.session->fetchFolder(MailboxKind::inbox, 150).waitForFinished();
    QCOMPARE(f.server.connections(), 2);
}

// Closing a session that was never used must not open a connection just to log out of it.
void TestAccountSession::closeWithoutConnectionSendsNothing()
{
    Fixture f;
    f.session->close().waitForFinished();
    QCOMPARE(f.server.connections(), 0);
}

void TestAccountSession::verifyFallsBackToTheLocalPart_data()
{
    QTest::addColumn<int>("provider");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("logins");
    const int icloud = int(Provider::ID::icloud), other = int(Provider::ID::other);
    QTest::newRow("full name accepted") << icloud << "bob@example.org" << "bob@example.org" << 1;
    QTest::newRow("local part accepted") << icloud << "bob" << "bob" << 2;
    QTest::newRow("both refused") << icloud << "nobody" << QString() << 2;
    QTest::newRow("preset without the fallback") << other << "bob" << QString() << 1;
}

void TestAccountSession::verifyFallsBackToTheLocalPart()
{
    QFETCH(int, provider);
    QFETCH(QString, accepted);
    QFETCH(QString, answer);
    QFETCH(int, logins);
    FakeImapServer server;
    server.addUser(accepted, password);
    const Account account = localAccount(server.port(), QStringLiteral("bob@example.org"),
                                         Provider::ID(provider));
    auto future = AccountSession::verify(account, password);
    if (answer.isEmpty()) {
        const auto error = mailErrorOf(future);
        QVERIFY(error && error->kind == MailError::Kind::authentication);
    } else {
        // verify returns the name that worked, not the one it was given, so the caller can store
        // it for later logins.
        QCOMPARE(future.result(), answer);
        // A successful check goes beyond the login and also asks for the folder list, once.
        QCOMPARE(server.commands(QStringLiteral(" LIST ")).size(), 1);
        // Retried for a while because the future can finish before the server has read the LOGOUT.
        QTRY_COMPARE(server.commands(QStringLiteral(" LOGOUT")).size(), 1);
    }
    QCOMPARE(server.commands(QStringLiteral(" LOGIN ")).size(), logins);
    // Each attempt opens its own connection, so the number of connections equals the number of
    // logins.
    QCOMPARE(server.connections(), logins);
}

void TestAccountSession::verifyUnreachableHostFailsAtOnce()
{
    // Takes a port that a server has just listened on and given up again at the end of the inner
    // block, so that nothing should answer there.
    quint16 closedPort = 0;
    {
        FakeImapServer server;
        closedPort = server.port();
    }
    const Account account = localAccount(closedPort, QStringLiteral("bob@example.org"), Provider::ID::icloud);
    bool threw = false;
    try {
        AccountSession::verify(account, password).waitForFinished();
    } catch (...) {
        // Accepts any exception: what counts is that the failure reaches the caller through the
        // future, not which type carries it.
        threw = true;
    }
    QVERIFY(threw);
}

QTEST_GUILESS_MAIN(TestAccountSession)
#include "tst_AccountSession.moc"
