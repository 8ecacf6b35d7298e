// An IMAP server that misbehaves on purpose. Every case must end in its own error (or a clean
// result) within the connection's time-out, without taking memory the server asked for, and
// leave nothing behind that stops the next connection from working.
#include "Peers.h"
#include "ScriptedServer.h"
#include "mail/IMAPClient.h"
#include "mail/MailError.h"
#include "platform/PlatformError.h"
#include "support/PeakMemory.h"

#include <QtTest>

using namespace solvane;
using solvane::testing::PeakMemory;
using solvane::testing::ScriptedServer;
using Steps = QList<ScriptedServer::Step>;

// Lets a server script be a column of the test tables.
Q_DECLARE_METATYPE(Steps)

namespace {

constexpr double shortTimeout = 0.5;  // seconds: a silent server fails fast
// A new client numbers its first command T1, so this text matches only when the fetch is the first
// command after the greeting.
const QByteArray fetchCommand = "T1 UID FETCH 4 (UID BODY.PEEK[])\r\n";

// What an operation ended in, as one comparable text.
template <typename F>
QString outcome(F &&operation)
{
    // The "ok " in front keeps a result from being mistaken for an error text. Exceptions of other
    // types are not caught and fail the test.
    try {
        return QStringLiteral("ok ") + operation();
    } catch (const MailError &e) {
        return QStringLiteral("MailError %1").arg(int(e.kind));
    } catch (const PlatformError &e) {
        return QStringLiteral("PlatformError %1").arg(e.code);
    }
}

// Writes the same text as outcome does, so a table can name the expected error and compare it as a
// string.
QString mailError(MailError::Kind kind)
{
    return QStringLiteral("MailError %1").arg(int(kind));
}

QString platformError(int code)
{
    return QStringLiteral("PlatformError %1").arg(code);
}

// QMap iterates in key order, so the text does not depend on the order in which the server sent
// the bodies. One body "ok" for UID 4 gives "4=ok".
QString bodies(const QMap<quint32, QByteArray> &map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts.append(QString::number(it.key()) + u'=' + QString::fromUtf8(it.value()));
    return parts.join(u',');
}

Steps repeated(const QByteArray &bytes, int times)
{
    QByteArray all;
    for (int i = 0; i < times; ++i)
        all += bytes;
    return {ScriptedServer::send(all)};
}

// A well-behaved server answering one body fetch: proof that a fresh connection works after
// whatever the hostile one did.
void fetchFromAGoodServer()
{
    // {2} announces a literal of two bytes, the "ok" on the next line. The closing bracket after
    // it belongs to the response again.
    ScriptedServer good(ScriptedServer::conversation(
        "S: * OK ready\nC: T1 UID FETCH 4 (UID BODY.PEEK[])\nS: * 1 FETCH (UID 4 BODY[] {2}\nS: ok)\nS: T1 OK done\n"));
    good.begin();
    auto client = IMAPClient::greet(StreamConnection::open(QStringLiteral("127.0.0.1"), good.port(), false, shortTimeout));
    QCOMPARE(bodies(client->fetchBody({4})), QStringLiteral("4=ok"));
    // The client goes first, so the conversation is over when the server is asked how it went.
    client.reset();
    QVERIFY2(good.finish(), qPrintable(good.failure()));
}

} // namespace

class TestHostileIMAP : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("SOLVANE_EXTRA_CA_CERTS", testing::caCertificate().toUtf8());
    }

    // Each server answers "UID FETCH 4" after a normal greeting.
    void answers_data()
    {
        QTest::addColumn<Steps>("answer");
        QTest::addColumn<qint64>("valueBudget");  // 0: the client's own
        QTest::addColumn<QString>("expected");

        // No body follows and the server stays silent. The expected error is therefore not a
        // time-out: the number alone has to be refused, before anything is allocated or awaited.
        QTest::newRow("literal announced as 2^62 bytes")
            << Steps{ScriptedServer::send("* 1 FETCH (UID 4 BODY[] {4611686018427387904}\r\n"), ScriptedServer::hold()}
            << qint64(0) << mailError(MailError::Kind::unexpected);
        QTest::newRow("literal count past 64 bits")
            << Steps{ScriptedServer::send("* 1 FETCH (UID 4 BODY[] {99999999999999999999}\r\nT1 OK done\r\n")}
            << qint64(0) << "ok 4={99999999999999999999}";  // no literal: an atom
        // Nine pieces of 1 MiB without a line end. The server then goes silent, so a client that
        // kept waiting for the end of the line would time out instead of giving the expected
        // error.
        Steps endless = repeated(QByteArray(1 << 20, 'x'), 9);
        endless << ScriptedServer::hold();
        QTest::newRow("line that never ends") << endless << qint64(0) << mailError(MailError::Kind::unexpected);
        // The first run of brackets is closed and the second is not. A parser that calls itself
        // for each level could run out of stack here. The body that was read before them must
        // still be returned.
        QTest::newRow("lists nested 10,000 deep")
            << Steps{ScriptedServer::send("* 1 FETCH (UID 4 BODY[] {2}\r\nok X " + QByteArray(10000, '(')
                                          + QByteArray(10000, ')') + ")\r\n* 2 FETCH " + QByteArray(10000, '(')
                                          + "\r\nT1 OK done\r\n")}
            << qint64(0) << "ok 4=ok";
        // Of three bodies only one counts: UID 99 was not asked for, and the second response has
        // no UID to match it by.
        QTest::newRow("FETCH for UIDs never asked for")
            << Steps{ScriptedServer::send("* 1 FETCH (UID 99 BODY[] {4}\r\nevil)\r\n* 7 FETCH (BODY[] {3}\r\nbad)\r\n"
                                          "* 2 FETCH (UID 4 BODY[] {2}\r\nok)\r\nT1 OK done\r\n")}
            << qint64(0) << "ok 4=ok";
        // The BYE line is still inside the announced 100 bytes, of which only 30 arrive, so it is
        // body content and not a response. The error comes from the connection closing.
        QTest::newRow("BYE in the middle of a literal")
            << Steps{ScriptedServer::send("* 1 FETCH (UID 4 BODY[] {100}\r\npartial\r\n* BYE shutting down\r\n"),
                     ScriptedServer::close()}
            << qint64(0) << mailError(MailError::Kind::closed);
        // Here the literal is complete, so BYE is read as a response. The server keeps the
        // connection open, so the error must come from BYE itself and not from a closed socket.
        QTest::newRow("BYE after the literal")
            << Steps{ScriptedServer::send("* 1 FETCH (UID 4 BODY[] {2}\r\nok)\r\n* BYE shutting down\r\n"),
                     ScriptedServer::hold()}
            << qint64(0) << mailError(MailError::Kind::closed);
        // Three of 100 bytes, then silence on an open connection: a time-out, not a closed
        // connection.
        QTest::newRow("stops answering inside a literal")
            << Steps{ScriptedServer::send("* 1 FETCH (UID 4 BODY[] {100}\r\nabc"), ScriptedServer::hold()}
            << qint64(0) << platformError(PlatformError::timedOut);
        QTest::newRow("stops answering before the status")
            << Steps{ScriptedServer::send("* 1 FETCH (UID 4 BODY[] {2}\r\nok)\r\n"), ScriptedServer::hold()}
            << qint64(0) << platformError(PlatformError::timedOut);
        QTest::newRow("closes mid-line")
            << Steps{ScriptedServer::send("* 1 FETCH (UID 4"), ScriptedServer::close()}
            << qint64(0) << mailError(MailError::Kind::closed);
        // The budgets are lowered so the test need not send millions of responses.
        Steps flood = repeated("* 1 EXISTS\r\n", 10000);
        // 10,000 lines have to use up a budget of 20,000, so a response is charged for its values
        // and not just as one item.
        flood << ScriptedServer::hold();
        QTest::newRow("untagged responses without end") << flood << qint64(20000)
                                                        << mailError(MailError::Kind::unexpected);
        // Replacing each space by " 1" gives 50,000 numbers in about 100 kB. That is far less than
        // the endless line above, so the number of values has to stop it, not the length.
        Steps tokens = repeated(QByteArray("* SEARCH") + QByteArray(50000, ' ').replace(" ", " 1") + "\r\n", 1);
        tokens << ScriptedServer::hold();
        QTest::newRow("one line of countless tokens") << tokens << qint64(20000)
                                                      << mailError(MailError::Kind::unexpected);
        // Continuation lines answer nothing here, yet they count towards the budget too: 30,000 of
        // them against 20,000.
        Steps continuations = repeated("+ more\r\n", 30000);
        continuations << ScriptedServer::hold();
        QTest::newRow("continuation requests without end") << continuations << qint64(20000)
                                                           << mailError(MailError::Kind::unexpected);
    }
    void answers()
    {
        QFETCH(Steps, answer);
        QFETCH(qint64, valueBudget);
        QFETCH(QString, expected);

        // The hostile part starts only after a normal greeting and once the fetch command has
        // arrived.
        Steps script{ScriptedServer::send("* OK hi\r\n"), ScriptedServer::expect(fetchCommand)};
        script << answer;
        ScriptedServer server(script);
        server.begin();
        auto client = IMAPClient::greet(StreamConnection::open(QStringLiteral("127.0.0.1"), server.port(), false, shortTimeout));
        // Lowered after the greeting, so only the fetch runs under the small budget.
        if (valueBudget)
            client->limits.collectedValues = valueBudget;

        // Starts after the script is built, so the large answers the test itself prepares are not
        // counted as growth.
        const PeakMemory memory;
        QCOMPARE(outcome([&] { return bodies(client->fetchBody({4})); }), expected);
        // The 9 MiB line is the largest thing any case may hold; nothing near what was announced.
        QVERIFY2(memory.growthMiB() < 64, qPrintable(QString::number(memory.growthMiB())));

        // Applies to MailError cases only. A second time-out here would mean the client still
        // tried to use the connection.
        if (expected.startsWith(QLatin1String("MailError"))) {
            // The connection is dead and says so at the next command, without waiting.
            QCOMPARE(outcome([&] { client->run(QStringLiteral("NOOP")); return QString(); }),
                     mailError(MailError::Kind::closed));
        }
        client.reset();
        QVERIFY2(server.finish(), qPrintable(server.failure()));
        fetchFromAGoodServer();
    }

    void greetings_data()
    {
        QTest::addColumn<Steps>("greeting");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("detail");
        QTest::newRow("BYE") << ScriptedServer::conversation("S: * BYE Too many connections")
                             << mailError(MailError::Kind::unexpected) << "* BYE Too many connections";
        QTest::newRow("not IMAP") << ScriptedServer::conversation("S: HTTP/1.1 400 Bad Request")
                                  << mailError(MailError::Kind::unexpected) << "HTTP/1.1 400 Bad Request";
        // The greeting's status word has to be in capitals. This is refused even though it
        // otherwise looks like a valid greeting.
        QTest::newRow("ok in lower case") << ScriptedServer::conversation("S: * ok hi")
                                          << mailError(MailError::Kind::unexpected) << "* ok hi";
        // A greeting has to be untagged. T1 is the tag of the client's first command, which has
        // not been sent yet.
        QTest::newRow("tagged") << ScriptedServer::conversation("S: T1 OK hi")
                                << mailError(MailError::Kind::unexpected) << "T1 OK hi";
        // Without a greeting line there is nothing to quote, so the detail stays empty here and in
        // the silent case.
        QTest::newRow("closed at once") << Steps{ScriptedServer::close()} << mailError(MailError::Kind::closed) << "";
        QTest::newRow("silent") << Steps{ScriptedServer::hold()} << platformError(PlatformError::timedOut) << "";
    }
    void greetings()
    {
        QFETCH(Steps, greeting);
        QFETCH(QString, expected);
        QFETCH(QString, detail);
        ScriptedServer server(greeting);
        server.begin();
        // outcome keeps only the kind of an error, so the inner handler saves the detail and
        // throws again. It stays empty when no MailError arrives.
        QString seenDetail;
        const QString got = outcome([&] {
            try {
                IMAPClient::greet(StreamConnection::open(QStringLiteral("127.0.0.1"), server.port(), false, shortTimeout));
            } catch (const MailError &e) {
                seenDetail = e.detail;
                throw;
            }
            return QString();
        });
        QCOMPARE(got, expected);
        QCOMPARE(seenDetail, detail);
        QVERIFY2(server.finish(), qPrintable(server.failure()));
        fetchFromAGoodServer();
    }

    // A certificate for another host: refused during the handshake, before the client has read
    // or written a single byte of IMAP.
    void certificateForTheWrongHost()
    {
        ScriptedServer server(ScriptedServer::conversation("S: * OK hi"),
                              ScriptedServer::TLS{testing::serverCertificate("wronghost"), testing::serverKey("wronghost")});
        server.begin();
        // Connects by name, since the name is what the certificate is checked against: it is made
        // out to another host than "localhost".
        QCOMPARE(outcome([&] {
                     IMAPClient::connect(QStringLiteral("localhost"), server.port(), shortTimeout);
                     return QString();
                 }),
                 platformError(PlatformError::serverCertificateUntrusted));
        server.finish();
        // The refusal has to come before the handshake is complete, so the greeting in the script
        // is never sent.
        QVERIFY(!server.handshakeDone());
        QVERIFY(server.received().isEmpty() || !server.received().contains("LOGIN"));
        fetchFromAGoodServer();
    }
};

QTEST_GUILESS_MAIN(TestHostileIMAP)
#include "tst_HostileIMAP.moc"
