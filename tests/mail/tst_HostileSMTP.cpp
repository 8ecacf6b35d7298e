// A submission server that misbehaves on purpose: each case ends in its own error within the
// connection's (shortened) time-out, with bounded memory, and the next submission on a fresh
// connection goes through.
#include "Peers.h"
#include "ScriptedServer.h"
#include "mail/MailError.h"
#include "mail/SMTPClient.h"
#include "mail/StreamConnection.h"
#include "platform/PlatformError.h"
#include "support/PeakMemory.h"

#include <QtTest>

using namespace solvane;
using solvane::testing::PeakMemory;
using solvane::testing::ScriptedServer;
using Steps = QList<ScriptedServer::Step>;

// Steps is the type of a test-data column: servers_data() stores it and QFETCH in servers() reads
// it back, which goes through Qt's meta-type system. The macro has to stand at global scope,
// outside the namespaces.
Q_DECLARE_METATYPE(Steps)

namespace {

constexpr double shortTimeout = 0.5;

// Runs one submission and flattens its end into a string, so a single QCOMPARE covers success, a
// MailError kind and a PlatformError code. The flag tls decides whether the socket is encrypted
// from the start, while security is only what sendMail() is told, so ConnectionSecurity::tls can
// be exercised over plain TCP. The connection is local to the try block and is gone before the
// caller asks the server for its verdict.
QString outcome(ScriptedServer &server, ConnectionSecurity security, bool tls = false, QString host = {})
{
    if (host.isEmpty())
        host = tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1");
    try {
        auto connection = StreamConnection::open(host, server.port(), tls, shortTimeout);
        SMTPClient::sendMail(*connection, "Subject: hi\r\n\r\nhello\r\n", QStringLiteral("ann@example.org"),
                             {QStringLiteral("bob@example.org")}, security, QStringLiteral("ann"), QStringLiteral("pw"));
        return QStringLiteral("ok");
    } catch (const MailError &e) {
        return QStringLiteral("MailError %1").arg(int(e.kind));
    } catch (const PlatformError &e) {
        return QStringLiteral("PlatformError %1").arg(e.code);
    }
}

QString mailError(MailError::Kind kind)
{
    return QStringLiteral("MailError %1").arg(int(kind));
}

const QByteArray toAuth = "S: 220 mx ESMTP\nC: EHLO solvane.local\nS: 250-mx\nS: 250 AUTH PLAIN\n";
// The length 7 is needed because the string holds NULs: NUL, "ann", NUL, "pw" is 1 + 3 + 1 + 2
// bytes. Without it the array would end at the first NUL and be empty.
const QByteArray plain = "C: AUTH PLAIN " + QByteArray("\0ann\0pw", 7).toBase64() + "\nS: 235 ok\n";
// Built from the two constants above, so it must stay below them: statics in one source file are
// initialised in order. The script ends at QUIT without a reply, so the client may not depend on
// one.
const QByteArray whole = toAuth + plain
    + "C: MAIL FROM:<ann@example.org>\nS: 250 ok\nC: RCPT TO:<bob@example.org>\nS: 250 ok\nC: DATA\n"
      "S: 354 go\nC: Subject: hi\nC: \nC: hello\nC: .\nS: 250 queued\nC: QUIT\n";

// A failed check here returns only from this helper, not from the test that called it, so callers
// make it their last statement.
void submitToAGoodServer()
{
    ScriptedServer good(ScriptedServer::conversation(whole));
    good.begin();
    QCOMPARE(outcome(good, ConnectionSecurity::tls), QStringLiteral("ok"));
    QVERIFY2(good.finish(), qPrintable(good.failure()));
}

// Appends hand-made steps to a parsed text script, for what text lines cannot express: silence, a
// close, or bytes that stop in mid-line.
Steps with(const QByteArray &conversation, Steps tail)
{
    Steps steps = ScriptedServer::conversation(conversation);
    steps << tail;
    return steps;
}

} // namespace

class TestHostileSMTP : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("SOLVANE_EXTRA_CA_CERTS", testing::caCertificate().toUtf8());
    }

    void servers_data()
    {
        QTest::addColumn<Steps>("script");
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("expected");
        const int tls = int(ConnectionSecurity::tls), startTLS = int(ConnectionSecurity::startTLS);

        QTest::newRow("greeting refuses") << ScriptedServer::conversation("S: 554 go away") << tls
                                          << mailError(MailError::Kind::server);
        QTest::newRow("greeting is not SMTP") << ScriptedServer::conversation("S: * OK IMAP here") << tls
                                              << mailError(MailError::Kind::unexpected);
        // Nine chunks of 1 MiB without a line end. The hold() that follows keeps the connection
        // open, so the expected error has to come from the client's own limit and not from a close
        // or a time-out.
        QByteArray endless;
        for (int i = 0; i < 9; ++i)
            endless += QByteArray(1 << 20, '2');
        QTest::newRow("line that never ends") << Steps{ScriptedServer::send(endless), ScriptedServer::hold()} << tls
                                              << mailError(MailError::Kind::unexpected);
        // The hyphen after the code marks a reply line that has a successor. With the first line
        // this makes maxReplyLines + 11 lines and no final "220 " line, so only counting lines can
        // end the read.
        QByteArray lines = "220-mx\r\n";
        for (int i = 0; i < SMTPClient::maxReplyLines + 10; ++i)
            lines += "220-more\r\n";
        QTest::newRow("reply that never ends") << Steps{ScriptedServer::send(lines), ScriptedServer::hold()} << tls
                                               << mailError(MailError::Kind::unexpected);
        QTest::newRow("stops answering after EHLO")
            << with("S: 220 mx\nC: EHLO solvane.local\n", {ScriptedServer::hold()}) << tls
            << QStringLiteral("PlatformError %1").arg(PlatformError::timedOut);
        // The last line stops at "250 AU" without a line end. It must count as a lost connection,
        // not as a complete final reply.
        QTest::newRow("closes mid-reply")
            << with("S: 220 mx\nC: EHLO solvane.local\n", {ScriptedServer::send("250-mx\r\n250 AU"), ScriptedServer::close()})
            << tls << mailError(MailError::Kind::closed);
        // The 220 and the two lines after it leave in one send, before any TLS. Had the client
        // kept those lines buffered, it could take them for the answer to an EHLO sent over the
        // encrypted connection.
        QTest::newRow("STARTTLS with plaintext injected after the 220")
            << with("S: 220 mx\nC: EHLO solvane.local\nS: 250 STARTTLS\nC: STARTTLS\n",
                    {ScriptedServer::send("220 go ahead\r\n250-mx\r\n250 AUTH PLAIN\r\n"), ScriptedServer::hold()})
            << startTLS << mailError(MailError::Kind::unexpected);
    }
    void servers()
    {
        QFETCH(Steps, script);
        QFETCH(int, security);
        QFETCH(QString, expected);
        ScriptedServer server(script);
        server.begin();
        // Created after the row's script and the server, so the data they already hold comes
        // before the starting point. The limit of 64 MiB below is well above the 9 MiB that the
        // endless line sends.
        const PeakMemory memory;
        QCOMPARE(outcome(server, ConnectionSecurity(security)), expected);
        QVERIFY2(memory.growthMiB() < 64, qPrintable(QString::number(memory.growthMiB())));
        QVERIFY2(server.finish(), qPrintable(server.failure()));
        // Nothing was sent after the failure: no AUTH, no message, not even QUIT.
        QVERIFY(!server.received().contains("AUTH") && !server.received().contains("QUIT"));
        submitToAGoodServer();
    }

    void certificateForTheWrongHost()
    {
        ScriptedServer server(ScriptedServer::conversation("S: 220 mx"),
                              ScriptedServer::TLS{testing::serverCertificate("wronghost"), testing::serverKey("wronghost")});
        server.begin();
        QCOMPARE(outcome(server, ConnectionSecurity::tls, true),
                 QStringLiteral("PlatformError %1").arg(PlatformError::serverCertificateUntrusted));
        // The result is not checked, because the client gives up during the handshake and the
        // scripted greeting need not get through.
        server.finish();
        QVERIFY(server.received().isEmpty());
        submitToAGoodServer();
    }

    // After STARTTLS, a certificate that does not hold for the host is refused during the
    // handshake: nothing at all is sent over the upgraded connection, not even EHLO.
    void upgradedToABadCertificate_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<int>("code");
        QTest::newRow("wrong host") << "wronghost" << int(PlatformError::serverCertificateUntrusted);
        QTest::newRow("unknown authority") << "foreign" << int(PlatformError::serverCertificateUntrusted);
        QTest::newRow("expired") << "expired" << int(PlatformError::serverCertificateHasBadDate);
    }
    void upgradedToABadCertificate()
    {
        QFETCH(QString, certificate);
        QFETCH(int, code);
        // With implicit set to false the server starts in plain text and switches at its
        // startTLS() step. The client side matches this by opening with tls false, for which
        // outcome() would default to the numeric address, so the host is passed explicitly.
        ScriptedServer server(with("S: 220 mx ESMTP\nC: EHLO solvane.local\nS: 250-mx\nS: 250 STARTTLS\n"
                                   "C: STARTTLS\nS: 220 go ahead\n",
                                   {ScriptedServer::startTLS(), ScriptedServer::hold()}),
                              ScriptedServer::TLS{testing::serverCertificate(certificate),
                                                  testing::serverKey(certificate), /*implicit=*/false});
        server.begin();
        // By name, as an account names its server: the certificate is checked for "localhost".
        QCOMPARE(outcome(server, ConnectionSecurity::startTLS, false, QStringLiteral("localhost")),
                 QStringLiteral("PlatformError %1").arg(code));
        server.finish();
        QCOMPARE(server.received(), QByteArray("EHLO solvane.local\r\nSTARTTLS\r\n"));
        submitToAGoodServer();
    }
};

QTEST_GUILESS_MAIN(TestHostileSMTP)
#include "tst_HostileSMTP.moc"
