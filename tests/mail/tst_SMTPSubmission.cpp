// Submissions to the real test SMTP server (aiosmtpd, fixture 'smtp').
#include "mail/MailError.h"
#include "mail/MessageWriter.h"
#include "mail/SMTPClient.h"
#include "SMTPPeer.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace solvane;
using solvane::testing::SMTPPeer;

// The tests share one running server and tell their messages apart by login: each takes a fresh
// one from uniqueLogin and asks peer.received() for just that one. Leftovers from another test or
// an earlier run then can't change the counts.
class tst_SMTPSubmission : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Filled once in initTestCase, which Qt Test runs before the _data functions, so
    // wrongPassword_data can already use the ports.
    SMTPPeer peer;

    void send(const QByteArray &message, const QStringList &recipients, quint16 port,
              ConnectionSecurity security, const QString &login, const QString &password)
    {
        SMTPClient::sendMail(message, QStringLiteral("ann@example.org"), recipients,
                             QStringLiteral("localhost"), port, security, login, password);
    }

private Q_SLOTS:
    // The environment has to be set before the first connection. The data and config directories
    // point into a temporary directory, so the test leaves the user's own files alone.
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        const QString ca = qEnvironmentVariable("SOLVANE_PEERS") + QStringLiteral("/ca/ca.pem");
        qputenv("SOLVANE_EXTRA_CA_CERTS", ca.toUtf8());
        const auto loaded = SMTPPeer::load();
        // A failure in initTestCase keeps the test functions from running, so none of them sees a
        // peer without ports.
        QVERIFY2(loaded, "run through ctest: the smtp fixture starts the server");
        peer = *loaded;
    }

    // The port name does two jobs: it selects the port number and must equal the name the server
    // notes in the envelope.
    void modesAndMechanisms_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<ConnectionSecurity>("security");
        QTest::addColumn<QString>("mechanism");
        QTest::newRow("STARTTLS, PLAIN") << "starttls" << ConnectionSecurity::startTLS << "PLAIN";
        QTest::newRow("TLS, PLAIN") << "tls" << ConnectionSecurity::tls << "PLAIN";
        QTest::newRow("STARTTLS, LOGIN only offered") << "loginonly" << ConnectionSecurity::startTLS << "LOGIN";
    }
    void modesAndMechanisms()
    {
        QFETCH(QString, port);
        QFETCH(ConnectionSecurity, security);
        QFETCH(QString, mechanism);
        // A name not handled here falls through to starttls, and the envelope check on the port
        // then fails.
        const quint16 number = port == "tls" ? peer.tls : port == "loginonly" ? peer.loginOnly : peer.starttls;
        const QString login = SMTPPeer::uniqueLogin(QStringLiteral("modes"));
        // Lines starting with dots and a bare LF must arrive as written (the LF as CR LF).
        const QByteArray message = "Subject: dots\r\n\r\n.\r\n..two\r\n.leading\r\nbare\nend";
        send(message, {QStringLiteral("bob@example.org"), QStringLiteral("carol@example.org")},
             number, security, login, peer.password);

        const auto received = peer.received(login);
        QCOMPARE(received.size(), 1);
        // The lone dot arriving as one dot shows that doubling by the client and undoing by the
        // server cancel out. Without it the message would have ended there. The final CR LF was
        // added on sending.
        QCOMPARE(received[0].bytes, QByteArray("Subject: dots\r\n\r\n.\r\n..two\r\n.leading\r\nbare\r\nend\r\n"));
        const QJsonObject envelope = received[0].envelope;
        QCOMPARE(envelope["port"].toString(), port);
        QCOMPARE(envelope["mechanism"].toString(), mechanism);
        // Holds for STARTTLS too, since the mail is handed over only after the upgrade.
        QCOMPARE(envelope["tls"].toBool(), true);
        QCOMPARE(envelope["helo"].toString(), QStringLiteral("solvane.local"));
        QCOMPARE(envelope["mail_from"].toString(), QStringLiteral("ann@example.org"));
        QCOMPARE(envelope["rcpt_tos"].toArray(), (QJsonArray{"bob@example.org", "carol@example.org"}));
    }

    // The refused address stands between two good ones, so the client has one accepted recipient
    // when it must give up.
    void refusedRecipient()
    {
        const QString login = SMTPPeer::uniqueLogin(QStringLiteral("refused"));
        try {
            send("Subject: x\r\n\r\nx\r\n",
                 {QStringLiteral("bob@example.org"), QStringLiteral("refused@example.org"),
                  QStringLiteral("carol@example.org")},
                 peer.starttls, ConnectionSecurity::startTLS, login, peer.password);
            QFAIL("the refused recipient was accepted");
        } catch (const MailError &e) {
            QCOMPARE(e.kind, MailError::Kind::server);
            QCOMPARE(e.errorDescription(), QStringLiteral("The server refused refused@example.org: 5.1.1 User unknown"));
        }
        // The client stopped before DATA, so bob gets nothing either, and the sender can correct
        // the list and send again without duplicates.
        QVERIFY(peer.received(login).isEmpty());
    }

    // Both mechanisms are covered because the refusal comes at different points: PLAIN gets it for
    // its single line, LOGIN after separate answers.
    void wrongPassword_data()
    {
        QTest::addColumn<quint16>("port");
        QTest::newRow("PLAIN") << peer.starttls;
        QTest::newRow("LOGIN") << peer.loginOnly;
    }
    void wrongPassword()
    {
        QFETCH(quint16, port);
        // Through the pool thread, as the store sends: the error crosses the future intact.
        const QString login = SMTPPeer::uniqueLogin(QStringLiteral("wrongpw"));
        QFuture<void> future = SMTPClient::sendMailAsync(
            "Subject: x\r\n\r\nx\r\n", QStringLiteral("ann@example.org"), {QStringLiteral("bob@example.org")},
            QStringLiteral("localhost"), port, ConnectionSecurity::startTLS, login, QStringLiteral("wrong"));
        try {
            // The exception thrown on the other thread is kept in the future and thrown again
            // here, so the wait must be inside the try block.
            future.waitForFinished();
            QFAIL("a wrong password was accepted");
        } catch (const MailError &e) {
            QCOMPARE(e.kind, MailError::Kind::authentication);
            QCOMPARE(e.errorDescription(),
                     QStringLiteral("The server didn't accept the email or password. "
                                    "535 5.7.8 Authentication credentials invalid"));
        }
        QVERIFY(peer.received(login).isEmpty());
    }

    // Sends what buildMessageData produced, so writer and client are tested together.
    void writtenMessageWithBcc()
    {
        // The writer's bytes arrive unchanged, and the Bcc address only in the envelope.
        OutgoingMessage m;
        m.from = {QStringLiteral("Ann Example"), QStringLiteral("ann@example.org")};
        m.to = {{std::nullopt, QStringLiteral("bob@example.org")}};
        m.cc = {{QStringLiteral("Carol"), QStringLiteral("carol@example.org")}};
        m.bcc = {{QStringLiteral("Secret"), QStringLiteral("eve@example.org")}};
        m.subject = QStringLiteral("Überraschung");
        // The body has a leading dot, which must survive the doubling, and a line of 125
        // characters.
        m.body = QStringLiteral(".hidden dot\nlong ") + QString(120, QLatin1Char('q')) + QStringLiteral("\n");
        const BuiltMessage built = buildMessageData(m, QDateTime::currentDateTime());
        const QString login = SMTPPeer::uniqueLogin(QStringLiteral("bcc"));
        // The envelope comes from this list alone and not from the message headers, so the Bcc
        // recipient has to be named here.
        send(built.data, {"bob@example.org", "carol@example.org", "eve@example.org"}, peer.starttls,
             ConnectionSecurity::startTLS, login, peer.password);
        const auto received = peer.received(login);
        QCOMPARE(received.size(), 1);
        // Equality also means that the writer already used CR LF throughout and ended with one;
        // otherwise the client would have changed the bytes.
        QCOMPARE(received[0].bytes, built.data);
        QVERIFY(!received[0].bytes.contains("eve@example.org"));
        QVERIFY(!received[0].bytes.contains("Bcc"));
        // The Bcc recipient still gets the message, as one more RCPT after the others.
        QCOMPARE(received[0].envelope["rcpt_tos"].toArray(),
                 (QJsonArray{"bob@example.org", "carol@example.org", "eve@example.org"}));
    }
};

QTEST_GUILESS_MAIN(tst_SMTPSubmission)
#include "tst_SMTPSubmission.moc"
