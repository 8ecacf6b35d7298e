// Account sessions against the real Dovecot: effects checked from outside with doveadm.
#include "Peers.h"
#include "SessionTestSupport.h"

#include "mail/MailError.h"
#include "store/AccountSession.h"

#include <QTest>

using namespace solvane;
using namespace solvane::test;
using solvane::testing::Dovecot;

namespace {

// The Message-ID comes from a new random UUID on each call, so two messages with the same sender
// and subject are still different messages. The Date is the same in all of them, so a test can't
// tell them apart or order them by it.
QByteArray mail(const QString &from, const QString &subject)
{
    return QStringLiteral("From: %1\r\nTo: someone@example.org\r\nSubject: %2\r\n"
                          "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\nMessage-ID: <%3@test>\r\n\r\nHello\r\n")
        .arg(from, subject, QUuid::createUuid().toString(QUuid::WithoutBraces))
        .toUtf8();
}

// Member order matters: user is made from dovecot, so dovecot has to be declared first. The
// session comes last and is therefore released before the account and server details it was built
// from.
struct Fixture {
    Dovecot dovecot;
    Dovecot::User user = dovecot.freshUser();
    Account account;
    std::shared_ptr<AccountSession> session;

    // With no arguments the session gets no folder map and the user's real password. Passing
    // fallback selects the server's second port, and passing password lets a test sign in with a
    // wrong one while user.password stays correct for comparison.
    explicit Fixture(bool fallback = false, std::optional<FolderMap> folders = std::nullopt,
                     std::optional<QString> password = std::nullopt)
    {
        account = localAccount(fallback ? dovecot.fallbackPort : dovecot.port, user.name);
        account.imap.host = QStringLiteral("localhost");
        const QString pw = password.value_or(user.password);
        // The callback takes its own copy of pw, because the session may ask for the password long
        // after this constructor's local has gone. It gives the same answer for any account id.
        session = AccountSession::create(account, std::move(folders), [pw](const QUuid &) {
            return std::optional<QString>(pw);
        });
    }
    // Asks doveadm rather than the session, so the result shows what the server holds and not what
    // the session believes. The query is appended after the mailbox name; the default ALL lists
    // the whole folder.
    QList<quint32> search(const QString &mailbox, const QStringList &query = {QStringLiteral("ALL")}) const
    {
        const QByteArray out = dovecot.doveadm(QStringList{QStringLiteral("-f"), QStringLiteral("flow"),
                                                           QStringLiteral("fetch"), QStringLiteral("-u"), user.name,
                                                           QStringLiteral("uid"), QStringLiteral("mailbox"), mailbox}
                                               + query);
        QList<quint32> uids;
        // A line such as "uid=12" loses its first four characters and yields 12. Other lines are
        // skipped, so empty output gives an empty list.
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith("uid="))
                uids.append(line.mid(4).toUInt());
        }
        return uids;
    }
    // Returns doveadm's raw output, not a parsed list. Callers look for a flag by its text, such
    // as \Seen, with contains().
    QByteArray flags(const QString &mailbox, quint32 uid) const
    {
        return dovecot.doveadm({QStringLiteral("-f"), QStringLiteral("flow"), QStringLiteral("fetch"),
                                QStringLiteral("-u"), user.name, QStringLiteral("flags"),
                                QStringLiteral("mailbox"), mailbox, QStringLiteral("uid"),
                                QString::number(uid)});
    }
    // Ends the user's connections and waits until the server holds none: kick only signals
    // the server's processes, and one may still answer a command or two before it ends.
    void kick() const
    {
        dovecot.doveadm({QStringLiteral("kick"), user.name});
        QTest::qWaitFor([this] {
            const QByteArray who = dovecot.doveadm({QStringLiteral("who"), user.name});
            // The space after the name keeps one user from matching another whose name merely
            // starts the same, as u1 would match a line for u10.
            for (const QByteArray &line : who.split('\n'))
                if (line.startsWith(user.name.toUtf8() + ' '))
                    return false;
            return true;
        }, 10000);
    }
};

} // namespace

class TestSessionDovecot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void folderWindowAndBodiesFromARealMailbox();
    void reconnectsTransparentlyAfterAKick();
    void wrongPasswordIsRefused();
    void flagsAndMovesReachTheServer_data();
    void flagsAndMovesReachTheServer();
    void recreatedFolderRefusesOldUids();
    void archiveAllLeavesTheLookAlikeSender();
    void appendFilesOneSeenCopy();
    void signInFallsBackToTheLocalPart();
};

void TestSessionDovecot::initTestCase()
{
    // This instance serves only to check that the server setup exists. Each test builds its own
    // through Fixture, and with it a fresh user, so no mailbox contents carry over between tests.
    Dovecot dovecot;
    QVERIFY2(dovecot.valid(), "the dovecot fixture has not run");
    // Set here because initTestCase runs before the other test functions, so the variable is in
    // place before any session connects.
    qputenv("SOLVANE_EXTRA_CA_CERTS", solvane::testing::caCertificate().toUtf8());
}

void TestSessionDovecot::folderWindowAndBodiesFromARealMailbox()
{
    // Filling a mailbox through the session's own APPEND is much faster than 400 doveadm runs.
    FolderMap map;
    // Mapping the sent role to INBOX makes appendToSent file into the very folder that is fetched
    // below.
    map.sent = QStringLiteral("INBOX");
    map.junk = QStringLiteral("Junk");
    Fixture f(false, map);
    QVERIFY(!f.user.name.isEmpty());
    // The returned futures are not awaited. The checks below hold only if the session finishes
    // these appends, in this order, before it runs the fetch.
    for (int i = 1; i <= 400; ++i)
        f.session->appendToSent(mail(QStringLiteral("s%1@example.org").arg(i), QStringLiteral("n%1").arg(i)));
    const auto inbox = f.session->fetchFolder(MailboxKind::inbox, 150).result();
    // With 400 messages and a limit of 150 the window holds the newest ones, oldest first: 400 -
    // 150 + 1 = 251, so it runs from n251 to n400.
    QCOMPARE(inbox.messages.size(), 150);
    QCOMPARE(inbox.messages.first().subject, QStringLiteral("n251"));
    QCOMPARE(inbox.messages.last().subject, QStringLiteral("n400"));
    // The UIDVALIDITY in a summary is compared with the server's own figure, since later calls
    // hand it back to prove that their UIDs still mean the same messages.
    QCOMPARE(inbox.messages.first().uidValidity,
             quint32(f.dovecot.status(f.user.name, QStringLiteral("INBOX"), QStringLiteral("uidvalidity"))));

    QList<quint32> uids;
    for (int i = 0; i < 20; ++i)
        uids.append(inbox.messages[i].uid);
    // Takes the 20 oldest messages of the window in one call. The result is looked up by UID, so
    // uids[3] must give the fourth message, n251 + 3 = n254.
    const auto bodies = f.session->fetchBodies(uids, QStringLiteral("INBOX"), inbox.messages.first().uidValidity).result();
    QCOMPARE(bodies.size(), 20);
    QVERIFY(bodies.value(uids[3]).contains("Subject: n254"));
}

void TestSessionDovecot::reconnectsTransparentlyAfterAKick()
{
    Fixture f;
    QVERIFY(f.dovecot.save(f.user.name, QStringLiteral("INBOX"), mail("a@example.org", "one")));
    // This fetch opens the connection that the kick then ends. Without it the second fetch would
    // simply be a first connection and prove nothing about reconnecting.
    QCOMPARE(f.session->fetchFolder(MailboxKind::inbox, 150).result().messages.size(), 1);
    f.kick();
    // Saved after the kick, so the message can only show up in a listing read over a new
    // connection.
    QVERIFY(f.dovecot.save(f.user.name, QStringLiteral("INBOX"), mail("b@example.org", "two")));
    const auto after = f.session->fetchFolder(MailboxKind::inbox, 150).result();
    QCOMPARE(after.messages.size(), 2);
    // No folder map was given to this fixture, so the archive name has to come from what the
    // session learned from the server, and it must still be there after the reconnect.
    QCOMPARE(after.folders.archive, std::optional<QString>(QStringLiteral("Archive")));
    const quint32 uid = after.messages.last().uid;
    const auto bodies = f.session->fetchBodies({uid}, QStringLiteral("INBOX"), after.messages.last().uidValidity).result();
    QVERIFY(bodies.value(uid).contains("Subject: two"));
    QVERIFY(!f.flags(QStringLiteral("INBOX"), uid).contains("\\Seen"));  // BODY.PEEK leaves it unread
}

void TestSessionDovecot::wrongPasswordIsRefused()
{
    // Only the session gets the wrong password; the user on the server is real, so the refusal is
    // about the password and not an unknown name.
    Fixture f(false, std::nullopt, QStringLiteral("not-the-password"));
    const auto error = mailErrorOf(f.session->fetchFolder(MailboxKind::inbox, 150));
    // The error is tested for presence first, so a fetch that unexpectedly succeeds fails the
    // check here instead of being dereferenced.
    QVERIFY(error && error->kind == MailError::Kind::authentication);
    // Only the beginning is compared, which leaves room for further text after this sentence.
    QVERIFY(error->errorDescription().startsWith(QLatin1String("The server didn't accept the email or password.")));
}

// Qt Test calls this before the test of the same name and runs that test once for each row, so
// both ways of moving messages have to give the same result on the server.
void TestSessionDovecot::flagsAndMovesReachTheServer_data()
{
    QTest::addColumn<bool>("fallback");
    QTest::newRow("server with MOVE") << false;
    QTest::newRow("MOVE and UIDPLUS hidden") << true;
}

void TestSessionDovecot::flagsAndMovesReachTheServer()
{
    QFETCH(bool, fallback);
    Fixture f(fallback);
    // Three identical mails still get three UIDs. Two are moved and the third stays behind, which
    // shows that the move touches only the UIDs it was given.
    for (int i = 0; i < 3; ++i)
        QVERIFY(f.dovecot.save(f.user.name, QStringLiteral("INBOX"), mail("c@example.org", "m")));
    const auto inbox = f.session->fetchFolder(MailboxKind::inbox, 150).result();
    QCOMPARE(inbox.messages.size(), 3);
    const quint32 validity = inbox.messages.first().uidValidity;
    const quint32 first = inbox.messages[0].uid, second = inbox.messages[1].uid;
    // Waiting for the future matters: doveadm looks from outside the session, so it could
    // otherwise read the flags before the command has reached the server.
    f.session->setFlag(QStringLiteral("\\Flagged"), true, {first}, QStringLiteral("INBOX"), validity).waitForFinished();
    QVERIFY(f.flags(QStringLiteral("INBOX"), first).contains("\\Flagged"));
    f.session->move({first, second}, QStringLiteral("INBOX"), validity, MailboxKind::trash).waitForFinished();
    // Of three messages two were moved, so one is left in INBOX and two are in Trash. A copy
    // without the removal would leave three here.
    QCOMPARE(f.search(QStringLiteral("INBOX")).size(), 1);
    QCOMPARE(f.search(QStringLiteral("Trash")).size(), 2);
}

void TestSessionDovecot::recreatedFolderRefusesOldUids()
{
    Fixture f;
    const QString box = QStringLiteral("Renumbered");
    QVERIFY(f.dovecot.createMailbox(f.user.name, box));
    QVERIFY(f.dovecot.save(f.user.name, box, mail("d@example.org", "old")));
    // A session that knows the folder under the archive role, to fetch its summaries.
    auto viaArchive = AccountSession::create(f.account, [&] {
        FolderMap m;
        m.archive = box;
        m.trash = QStringLiteral("Trash");
        m.junk = QStringLiteral("Junk");
        return m;
    }(), [pw = f.user.password](const QUuid &) { return std::optional<QString>(pw); });
    // These summaries keep the UID and UIDVALIDITY of the first folder. They are the outdated
    // references that the calls below must refuse.
    const auto old = viaArchive->fetchFolder(MailboxKind::archive, 60).result().messages;
    QCOMPARE(old.size(), 1);

    // Deleting and creating the folder again keeps its name but starts its numbering afresh, so an
    // old UID can now point at a different message.
    f.dovecot.doveadm({QStringLiteral("mailbox"), QStringLiteral("delete"), QStringLiteral("-u"), f.user.name, box});
    QVERIFY(f.dovecot.createMailbox(f.user.name, box));
    QVERIFY(f.dovecot.save(f.user.name, box, mail("e@example.org", "new")));
    // A precondition of the test: if both folders had the same UIDVALIDITY, the session could not
    // tell them apart and the refusals below would not be expected.
    QVERIFY(quint32(f.dovecot.status(f.user.name, box, QStringLiteral("uidvalidity"))) != old.first().uidValidity);

    // Reading, flagging and moving are each tried with the old UID and old validity, because each
    // must make the check for itself. All three have to fail with a server error instead of acting
    // on the new message.
    const auto bodies = mailErrorOf(viaArchive->fetchBodies({old.first().uid}, box, old.first().uidValidity));
    QVERIFY(bodies && bodies->kind == MailError::Kind::server);
    const auto flag = mailErrorOf(viaArchive->setFlag(QStringLiteral("\\Seen"), true, {old.first().uid}, box,
                                                      old.first().uidValidity));
    QVERIFY(flag && flag->kind == MailError::Kind::server);
    const auto moved = mailErrorOf(viaArchive->move({old.first().uid}, box, old.first().uidValidity, MailboxKind::trash));
    QVERIFY(moved && moved->kind == MailError::Kind::server);
    // The new message with the same UID was neither read, flagged nor moved.
    const QList<quint32> now = f.search(box);
    QCOMPARE(now.size(), 1);
    QVERIFY(!f.flags(box, now.first()).contains("\\Seen"));
    QCOMPARE(f.search(QStringLiteral("Trash")).size(), 0);
}

void TestSessionDovecot::archiveAllLeavesTheLookAlikeSender()
{
    Fixture f;
    for (const char *from : {"Shop <news@shop.example>", "Daily <dailynews@shop.example>", "news@shop.example",
                             "dailynews@shop.example", "News <NEWS@shop.example>"})
        QVERIFY(f.dovecot.save(f.user.name, QStringLiteral("INBOX"), mail(QLatin1String(from), "deal")));
    // The result is the number of messages moved: 3 of 5, leaving the two dailynews ones in INBOX.
    QCOMPARE(f.session->archiveAll(QStringLiteral("news@shop.example")).result(), 3);
    QCOMPARE(f.search(QStringLiteral("Archive")).size(), 3);
    QCOMPARE(f.search(QStringLiteral("INBOX")).size(), 2);
    QCOMPARE(f.search(QStringLiteral("INBOX"), {QStringLiteral("FROM"), QStringLiteral("dailynews@shop.example")}).size(), 2);
    // A second run finds no exact match left and reports 0, although the two look-alikes still
    // contain the address.
    QCOMPARE(f.session->archiveAll(QStringLiteral("news@shop.example")).result(), 0);
}

void TestSessionDovecot::appendFilesOneSeenCopy()
{
    Fixture f;
    // Opens the connection that the next line ends; the result itself is not needed.
    f.session->fetchFolder(MailboxKind::inbox, 150).waitForFinished();
    f.kick();  // the append must survive a connection that died while idle, and file one copy
    f.session->appendToSent(mail("me@example.org", "sent copy")).waitForFinished();
    const QList<quint32> sent = f.search(QStringLiteral("Sent"));
    // A lost append would give 0 here, and one repeated after it had already been filed would give
    // 2.
    QCOMPARE(sent.size(), 1);
    QVERIFY(f.flags(QStringLiteral("Sent"), sent.first()).contains("\\Seen"));
}

void TestSessionDovecot::signInFallsBackToTheLocalPart()
{
    Fixture f;
    Account account = f.account;
    account.provider = Provider::ID::icloud;
    // The server knows the user by the bare name only, so signing in with the full address is
    // refused at first.
    account.username = f.user.name + QStringLiteral("@example.org");
    // The result of verify is the user name that worked, here the part before the @, so a caller
    // can keep that one for later sign-ins.
    QCOMPARE(AccountSession::verify(account, f.user.password).result(), f.user.name);
    // The same name and password under a provider without this fallback must fail, which shows
    // that the second attempt depends on the provider.
    account.provider = Provider::ID::other;
    const auto error = mailErrorOf(AccountSession::verify(account, f.user.password));
    QVERIFY(error && error->kind == MailError::Kind::authentication);
}

QTEST_GUILESS_MAIN(TestSessionDovecot)
#include "tst_SessionDovecot.moc"
