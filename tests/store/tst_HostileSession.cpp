// The account session against IMAP servers that misbehave on purpose: the operation that meets
// the misbehaviour ends in its error (or is run again on a fresh connection where the retry
// rule allows), and the session's next operation works on a fresh connection.
#include "Peers.h"
#include "ScriptedServer.h"
#include "SessionTestSupport.h"
#include "mail/MailError.h"
#include "platform/PlatformError.h"
#include "store/AccountSession.h"

#include <QtTest>

using namespace solvane;
using solvane::testing::ScriptedServer;
using Steps = QList<ScriptedServer::Step>;

// Plays a scripted server against an AccountSession, one misbehaviour per data row, and compares
// how two identical fetches end. A row's Steps form the first connection; the slot appends what
// the second fetch will need, runs both fetches in turn and then asks the server for its own
// verdict. The declaration lets a list of steps travel through QtTest's data table.
Q_DECLARE_METATYPE(Steps)

namespace {

constexpr double shortTimeout = 0.5;

// Uses up tags T1 to T3, so the next command on the connection is T4. UIDVALIDITY 7 matches the 7
// passed to fetchBodies, and the login matches the account name and password callback in the slot.
const QByteArray loggedInAndSelected =
    "S: * OK hi\nC: T1 LOGIN \"ann\" \"pw\"\nS: T1 OK\nC: T2 CAPABILITY\nS: * CAPABILITY IMAP4rev1\nS: T2 OK\n"
    "C: T3 SELECT \"INBOX\"\nS: * 1 EXISTS\nS: * OK [UIDVALIDITY 7] ok\nS: T3 OK\n";

// Waits for the fetch and turns its result or exception into one string, so a row can state
// success and failure in the same column. QMap iterates in key order, which keeps the text stable:
// UID 4 with body "ok" gives "ok 4=ok".
QString outcome(QFuture<QMap<quint32, QByteArray>> future)
{
    try {
        future.waitForFinished();
        QStringList parts;
        const QMap<quint32, QByteArray> map = future.result();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts.append(QString::number(it.key()) + u'=' + QString::fromUtf8(it.value()));
        return QStringLiteral("ok ") + parts.join(u',');
    } catch (const MailError &e) {
        return QStringLiteral("MailError %1").arg(int(e.kind));
    } catch (const PlatformError &e) {
        return QStringLiteral("PlatformError %1").arg(e.code);
    }
}

} // namespace

class TestHostileSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("SOLVANE_EXTRA_CA_CERTS", testing::caCertificate().toUtf8());
    }

    void nextOperationWorks_data()
    {
        QTest::addColumn<Steps>("first");       // the first connection, from its greeting on
        QTest::addColumn<QString>("expected");  // what the first operation ends in
        QTest::addColumn<bool>("retried");      // the first operation ran again on connection two
        const Steps selected = ScriptedServer::conversation(loggedInAndSelected + "C: T4 UID FETCH 4 (UID BODY.PEEK[])\n");
        // The tail follows the client's request for UID 4, so the misbehaviour lands in the answer
        // to T4.
        auto after = [&](Steps tail) { return selected + tail; };

        QTest::newRow("literal announced as 2^62 bytes")
            << after({ScriptedServer::send("* 1 FETCH (UID 4 BODY[] {4611686018427387904}\r\n"), ScriptedServer::hold()})
            << QStringLiteral("MailError %1").arg(int(MailError::Kind::unexpected)) << false;
        QByteArray endless;
        for (int i = 0; i < 9; ++i)
            endless += QByteArray(1 << 20, 'x');
        QTest::newRow("line that never ends") << after({ScriptedServer::send(endless), ScriptedServer::hold()})
                                              << QStringLiteral("MailError %1").arg(int(MailError::Kind::unexpected))
                                              << false;
        // Of the 100 announced bytes 20 arrive, so the BYE line is still literal data and the
        // close is what ends the fetch.
        QTest::newRow("BYE in the middle of a literal")
            << after({ScriptedServer::send("* 1 FETCH (UID 4 BODY[] {100}\r\npartial\r\n* BYE bye\r\n"), ScriptedServer::close()})
            << "ok 4=ok" << true;
        QTest::newRow("stops answering mid-response")
            << after({ScriptedServer::send("* 1 FETCH (UID 4 BODY[] {100}\r\nabc"), ScriptedServer::hold()})
            << QStringLiteral("PlatformError %1").arg(PlatformError::timedOut) << false;
        QTest::newRow("greeting neither OK nor PREAUTH")
            << ScriptedServer::conversation("S: * BYE Too many connections")
            << QStringLiteral("MailError %1").arg(int(MailError::Kind::unexpected)) << false;
        QTest::newRow("lists nested 10,000 deep")
            << after({ScriptedServer::send("* 1 FETCH " + QByteArray(10000, '(') + "\r\n* 1 FETCH (UID 4 BODY[] {2}\r\nok)\r\nT4 OK\r\n")})
            << "ok 4=ok" << false;
    }
    void nextOperationWorks()
    {
        QFETCH(Steps, first);
        QFETCH(QString, expected);
        QFETCH(bool, retried);

        // Connection two starts over with login and SELECT, so T4 is its first fetch. After an
        // error that is the second call's fetch; after a retry T4 serves the retry and the second
        // call needs T5.
        QByteArray second = "RECONNECT\n" + loggedInAndSelected
                            + "C: T4 UID FETCH 4 (UID BODY.PEEK[])\nS: * 1 FETCH (UID 4 BODY[] {2}\nS: ok)\nS: T4 OK\n";
        // A case that ends without the first connection failing keeps using it.
        const bool sameConnection = expected.startsWith(QLatin1String("ok")) && !retried;
        if (sameConnection)
            second = "C: T5 UID FETCH 4 (UID BODY.PEEK[])\nS: * 1 FETCH (UID 4 BODY[] {2}\nS: ok)\nS: T5 OK\n";
        else if (retried)
            second += "C: T5 UID FETCH 4 (UID BODY.PEEK[])\nS: * 1 FETCH (UID 4 BODY[] {2}\nS: ok)\nS: T5 OK\n";
        Steps script = first;
        script << ScriptedServer::conversation(second);
        ScriptedServer server(script, ScriptedServer::TLS{testing::serverCertificate("good"), testing::serverKey("good")});
        server.begin();

        Account account = test::localAccount(server.port(), QStringLiteral("ann"));
        FolderMap folders;
        folders.junk = QStringLiteral("Junk");  // a known map: no LIST needed
        auto session = AccountSession::create(account, folders, [](const QUuid &) { return QStringLiteral("pw"); },
                                              shortTimeout);

        QCOMPARE(outcome(session->fetchBodies({4}, QStringLiteral("INBOX"), 7)), expected);
        QCOMPARE(outcome(session->fetchBodies({4}, QStringLiteral("INBOX"), 7)), QStringLiteral("ok 4=ok"));
        // Lets go of the session before the server is asked to finish. If a comparison above
        // returns early the order is the same, because session is declared after server and so is
        // destroyed first.
        session.reset();
        QVERIFY2(server.finish(), qPrintable(server.failure()));
    }
};

QTEST_GUILESS_MAIN(TestHostileSession)
#include "tst_HostileSession.moc"
