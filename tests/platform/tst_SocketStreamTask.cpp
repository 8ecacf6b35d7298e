/*
 * Runs StreamConnection against a ScriptedServer on this machine and checks the lines it reads and
 * the errors it throws. The client blocks on the test thread while the script plays on its own
 * thread. Each server test calls begin() before using the port, and where the script's result
 * matters, closes the client before finish(). Failures to connect, to verify or to answer in time
 * arrive as PlatformError, a connection closed by the peer as MailError.
 */
#include "ScriptedServer.h"
#include "mail/MailError.h"
#include "mail/StreamConnection.h"
#include "platform/PlatformError.h"

#include <QTcpServer>
#include <QtTest>

using namespace solvane;
using solvane::testing::ScriptedServer;

// The real transport against a local server: the certificate checks and the error codes the
// screens rely on.
class TestSocketStreamTask : public QObject
{
    Q_OBJECT
    QString ca;

private Q_SLOTS:
    // Sets the extra CA before the first connection is opened. Without the generated certificates
    // the class stops here.
    void initTestCase()
    {
        // Ends in a slash so that file names can be appended directly.
        ca = qEnvironmentVariable("SOLVANE_PEERS") + QStringLiteral("/ca/");
        QVERIFY2(QFile::exists(ca + "ca.pem"), "run through ctest: the ca fixture makes the certificates");
        qputenv("SOLVANE_EXTRA_CA_CERTS", (ca + "ca.pem").toUtf8());
    }

    void certificates_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("code");  // 0: the handshake succeeds
        QTest::newRow("good by name") << "good" << "localhost" << 0;
        QTest::newRow("good by address") << "good" << "127.0.0.1" << 0;
        QTest::newRow("expired") << "expired" << "localhost" << -1201;
        QTest::newRow("not yet valid") << "notyet" << "localhost" << -1204;
        QTest::newRow("wrong host") << "wronghost" << "localhost" << -1202;
        // An unknown issuer and a wrong host name share one code.
        QTest::newRow("foreign CA") << "foreign" << "localhost" << -1202;
    }
    void certificates()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, host);
        QFETCH(int, code);
        // The server sends "hello" with CR LF, and readLine() returns it without them.
        ScriptedServer server(ScriptedServer::conversation("S: hello"),
                              ScriptedServer::TLS{ca + certificate + ".pem", ca + certificate + ".key"});
        server.begin();
        try {
            auto c = StreamConnection::open(host, server.port(), true, 10);
            QCOMPARE(c->readLine(), QStringLiteral("hello"));
            // Reached only when opening and reading worked, so a row that expects an error fails
            // here if none is thrown. The reverse case fails in the handler, where e.code is
            // compared with 0.
            QCOMPARE(code, 0);
        } catch (const PlatformError &e) {
            QCOMPARE(e.code, code);
            QCOMPARE(e.domain, PlatformError::Domain::network);
            QVERIFY(!e.text.isEmpty());
        }
        // The result is ignored because a refused certificate is recorded as a script failure. The
        // call still matters: the thread has to end before handshakeDone() is final.
        server.finish();
        QCOMPARE(server.handshakeDone(), code == 0);
    }

    // A plain connection upgraded after the greeting (STARTTLS), verified like an implicit one.
    void upgradeToTLS_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<int>("code");
        QTest::newRow("good") << "good" << 0;
        QTest::newRow("expired") << "expired" << -1201;
    }
    void upgradeToTLS()
    {
        QFETCH(QString, certificate);
        QFETCH(int, code);
        // The false in the TLS settings keeps the connection plain until the startTLS() step; with
        // true, the server would expect a handshake before the greeting.
        ScriptedServer server({ScriptedServer::send("220 ready\r\n"), ScriptedServer::expect("STARTTLS\r\n"),
                               ScriptedServer::send("220 go ahead\r\n"), ScriptedServer::startTLS(),
                               ScriptedServer::expect("EHLO x\r\n"), ScriptedServer::send("250 secure\r\n")},
                              ScriptedServer::TLS{ca + certificate + ".pem", ca + certificate + ".key", false});
        server.begin();
        // Declared outside the try block so that both outcomes can close it before waiting for the
        // server.
        auto c = StreamConnection::open(QStringLiteral("localhost"), server.port(), false, 10);
        QCOMPARE(c->readLine(), QStringLiteral("220 ready"));
        c->send("STARTTLS\r\n");
        QCOMPARE(c->readLine(), QStringLiteral("220 go ahead"));
        try {
            c->startTLS();
            QCOMPARE(code, 0);
            c->send("EHLO x\r\n");
            QCOMPARE(c->readLine(), QStringLiteral("250 secure"));
            // After its last step the server waits for the client to disconnect, so closing first
            // lets finish() return promptly.
            c.reset();
            QVERIFY2(server.finish(), qPrintable(server.failure()));
        } catch (const PlatformError &e) {
            QCOMPARE(e.code, code);
            c.reset();
            // Only waits for the thread: the failed handshake makes the result false in this row.
            server.finish();
        }
    }

    void refused()
    {
        // Listening and closing again yields a port number that was free a moment ago, so
        // connecting to it should be refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        try {
            StreamConnection::open(QStringLiteral("127.0.0.1"), port, false, 5);
            QFAIL("connected to a closed port");
        } catch (const PlatformError &e) {
            QCOMPARE(e.code, int(PlatformError::cannotConnectToHost));
        }
    }

    // A server that accepts and then says nothing: the read gives up with the time-out code,
    // not with a closed connection. The time-out is shortened so the test takes a moment.
    void silentServerTimesOut()
    {
        ScriptedServer server({ScriptedServer::hold()});
        server.begin();
        auto c = StreamConnection::open(QStringLiteral("127.0.0.1"), server.port(), false, 0.3);
        QElapsedTimer timer;
        timer.start();
        try {
            c->readLineData();
            QFAIL("read returned");
        } catch (const PlatformError &e) {
            QCOMPARE(e.code, int(PlatformError::timedOut));
        }
        // Closing the client is what ends the hold step. Otherwise it would last up to 30 seconds,
        // longer than the 10 that finish() waits by default.
        c.reset();
        QVERIFY(server.finish());
    }

    void peerCloseIsClosed()
    {
        // The text has no line ending, so the close comes while the client is still waiting for
        // the rest of the line.
        ScriptedServer server({ScriptedServer::send("partial"), ScriptedServer::close()});
        server.begin();
        auto c = StreamConnection::open(QStringLiteral("127.0.0.1"), server.port(), false, 5);
        try {
            c->readLineData();
            QFAIL("read returned");
        } catch (const MailError &e) {
            QCOMPARE(e.kind, MailError::Kind::closed);
        }
        // The incomplete line is not lost with the error: it stays in the buffer for the caller to
        // inspect.
        QCOMPARE(c->buffered(), QByteArray("partial"));
    }
};

QTEST_GUILESS_MAIN(TestSocketStreamTask)
#include "tst_SocketStreamTask.moc"
