/*
 * Tests SMTPClient by holding it to scripted conversations, so that both the bytes it sends and
 * their order are checked. run() puts a ConversationTask under a StreamConnection, calls sendMail
 * and returns an Outcome: the error caught, if there was one, and the Log the task filled in
 * through a pointer. Where a test checks Log::failure it does so first, since the other results
 * mean little once the client has strayed from the script. Longer scripts are put together from
 * greetingToAuth, an AUTH exchange and afterAuth. Other tests go over a socket with
 * ScriptedServer, or call readReply and prepareDataBody directly.
 */
#include "mail/MailError.h"
#include "mail/SMTPClient.h"
#include "mail/StreamConnection.h"
#include "platform/PlatformError.h"
#include "ScriptedServer.h"
#include "support/FakeStreamTask.h"

#include <QtTest>

using namespace solvane;
using solvane::testing::ScriptedServer;

namespace {

// A StreamTask that plays an SMTP conversation in lock step on the test's own thread:
//   "S: 220 hi"   one network read delivering the line and CR LF
//   "S+ 250 x"    the same, appended to the previous read (two replies in one read)
//   "C: EHLO x"   the bytes the client must write next (CR LF appended)
//   "TLS"         the client must start TLS here
//   "GONE"        the peer has gone: reads end, writes fail
// Anything out of turn is recorded as a failure and ends the conversation.
class ConversationTask : public StreamTask
{
public:
    // For server and client steps, bytes already includes the CR LF of each line, and a server
    // step can hold several lines. It stays empty for tls and gone.
    struct Step {
        enum Kind { server, client, tls, gone } kind;
        QByteArray bytes;
    };
    // Kept outside the task because the connection owns the task, while the test reads the results
    // after the connection may be gone. The Log must therefore outlive the connection.
    struct Log {
        QString failure;
        // Holds what the client tried to send, including bytes that were then rejected as out of
        // turn.
        QByteArray written;
        int secureStarts = 0;
        bool cancelled = false;
        bool finished = false;  // every step was played
    };

    ConversationTask(const QByteArray &script, Log *log) : log(log)
    {
        // Each prefix is three characters long, so mid(3) keeps the rest exactly: "C: " with
        // nothing behind it becomes a bare CR LF, the empty line between header and body. "S+ "
        // needs a server step right before it; without one it ends in qFatal, like any line that
        // fits no form.
        for (const QByteArray &line : script.split('\n')) {
            if (line.startsWith("S: "))
                steps.append({Step::server, line.mid(3) + "\r\n"});
            else if (line.startsWith("S+ ") && !steps.isEmpty() && steps.last().kind == Step::server)
                steps.last().bytes += line.mid(3) + "\r\n";
            else if (line.startsWith("C: "))
                steps.append({Step::client, line.mid(3) + "\r\n"});
            else if (line == "TLS")
                steps.append(Step{Step::tls, {}});
            else if (line == "GONE")
                steps.append(Step{Step::gone, {}});
            else if (!line.trimmed().isEmpty())
                qFatal("bad script line %s", line.constData());
        }
        // Needed here because a script that is empty or holds only GONE is finished before the
        // client does anything.
        update();
    }

    // Being out of turn is only recorded, not thrown. The client notices at its next read, which
    // reports the end of the stream because fail() has emptied the steps.
    void startSecureConnection(int) override
    {
        if (!next(Step::tls))
            return fail("TLS started out of turn");
        ++log->secureStarts;
        steps.removeFirst();
        update();
    }
    // Matches the stream of bytes, not the single calls: one write may cover several client steps
    // and one step may arrive in several writes. The 22 bytes of "Subject: hi", an empty line and
    // "hello" use up three steps of 13, 2 and 7 bytes.
    void write(const QByteArray &data, int) override
    {
        log->written += data;
        // The gone step is left in place, so each later read or write meets it as well. A write
        // here throws without recording a failure, because the script asked for it.
        if (!steps.isEmpty() && steps.first().kind == Step::gone)
            throw PlatformError::network(PlatformError::networkConnectionLost);
        pending += data;
        while (!pending.isEmpty()) {
            if (!next(Step::client)) {
                fail("unexpected write: " + testing::printable(pending));
                throw PlatformError::network(PlatformError::networkConnectionLost);
            }
            const QByteArray &want = steps.first().bytes;
            // Only the length both sides have can be compared. A wrong byte is thus caught at
            // once, even when the line is still incomplete.
            const qsizetype n = qMin(want.size(), pending.size());
            if (pending.left(n) != want.left(n)) {
                fail("expected " + testing::printable(want) + ", got " + testing::printable(pending));
                throw PlatformError::network(PlatformError::networkConnectionLost);
            }
            // The part that matched stays in pending and is compared again, from its start,
            // together with the next write.
            if (n < want.size())
                return; // the rest comes in the next write
            pending.remove(0, n);
            steps.removeFirst();
        }
        update();
    }
    // Hands over a whole server step whatever size was asked for. That is how "S+" lines reach the
    // client in the same read as the line before them.
    Read read(qint64, int) override
    {
        // Running out of steps looks like the peer closing the connection. It is no failure, so a
        // client may still try to read an answer to its last command.
        if (steps.isEmpty() || steps.first().kind == Step::gone)
            return {{}, true};
        if (!next(Step::server)) {
            fail("the client reads where it should write " + testing::printable(steps.first().bytes));
            return {{}, true};
        }
        const QByteArray bytes = steps.takeFirst().bytes;
        update();
        return {bytes, false};
    }
    void cancel() override { log->cancelled = true; }

private:
    bool next(Step::Kind kind) const { return !steps.isEmpty() && steps.first().kind == kind; }
    // Keeps the first reason only, since what follows is usually a result of it. Clearing the
    // steps makes later reads report the end and later writes throw. A write after the last step
    // shows up in failure, so a test needs to check that as well as finished.
    void fail(const QString &why)
    {
        if (log->failure.isEmpty())
            log->failure = why;
        steps.clear();
    }
    // Has to run after each change to steps. A lone gone step counts as played because it is never
    // removed.
    void update()
    {
        log->finished = log->failure.isEmpty()
                        && (steps.isEmpty() || (steps.size() == 1 && steps.first().kind == Step::gone));
    }

    QList<Step> steps;
    QByteArray pending;
    Log *log;
};

// At most one of the two errors is set; when both are empty, sendMail returned normally.
struct Outcome {
    std::optional<MailError> mailError;
    std::optional<PlatformError> platformError;
    ConversationTask::Log log;
};

// Runs sendMail against the script, for a message to the given recipients.
Outcome run(const QByteArray &script, ConnectionSecurity security = ConnectionSecurity::startTLS,
            QStringList recipients = {QStringLiteral("bob@example.org")},
            QByteArray message = "Subject: hi\r\n\r\nhello\r\n")
{
    // Declared before the connection so that the log is still there while the task writes to it.
    Outcome outcome;
    StreamConnection connection(std::make_unique<ConversationTask>(script, &outcome.log));
    try {
        SMTPClient::sendMail(connection, message, QStringLiteral("ann@example.org"), recipients,
                             security, QStringLiteral("ann"), QStringLiteral("s3cret"));
    } catch (const MailError &e) {
        outcome.mailError = e;
    } catch (const PlatformError &e) {
        outcome.platformError = e;
    }
    return outcome;
}

// base64("\0ann\0s3cret")
const QByteArray plainAnn = "AUTH PLAIN AGFubgBzM2NyZXQ=";

// Plays everything up to the point where the client must authenticate. The first EHLO offers only
// CRAM-MD5, for which the client would choose LOGIN (see the last row of mechanism_data), so a
// client that kept the old list would break a script expecting PLAIN. An empty argument leaves the
// AUTH line out of the second EHLO reply.
QByteArray greetingToAuth(const QByteArray &secondEhloAuth)
{
    return "S: 220 mx.example.org ESMTP\n"
           "C: EHLO solvane.local\n"
           "S: 250-mx.example.org\n"
           "S+ 250-AUTH CRAM-MD5\n"
           "S+ 250 STARTTLS\n"
           "C: STARTTLS\n"
           "S: 220 Go ahead\n"
           "TLS\n"
           "C: EHLO solvane.local\n"
           "S: 250-mx.example.org\n"
           + (secondEhloAuth.isEmpty() ? QByteArray() : "S+ 250-" + secondEhloAuth + "\n")
           + "S+ 250 8BITMIME\n";
}

// Fits the default recipient and message of run(). The lone dot is a step of its own because it
// ends the data and isn't part of the message. There is no reply to QUIT, so a client that waits
// for one sees the end of the stream and must still report success.
const QByteArray afterAuth = "C: MAIL FROM:<ann@example.org>\n"
                             "S: 250 2.1.0 Ok\n"
                             "C: RCPT TO:<bob@example.org>\n"
                             "S: 250 2.1.5 Ok\n"
                             "C: DATA\n"
                             "S: 354 End data with <CR><LF>.<CR><LF>\n"
                             "C: Subject: hi\n"
                             "C: \n"
                             "C: hello\n"
                             "C: .\n"
                             "S: 250 2.0.0 Ok: queued\n"
                             "C: QUIT\n";

} // namespace

class tst_SMTPClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startTLSConversation()
    {
        // The AUTH line is read from the EHLO after the upgrade, not the one before it.
        const Outcome o = run(greetingToAuth("AUTH PLAIN LOGIN") + "C: " + plainAnn + "\n"
                              "S: 235 2.7.0 Authentication successful\n" + afterAuth);
        QVERIFY2(o.log.failure.isEmpty(), qPrintable(o.log.failure));
        QVERIFY(!o.mailError && !o.platformError);
        QVERIFY(o.log.finished);
        QCOMPARE(o.log.secureStarts, 1);
        QVERIFY(o.log.cancelled);
    }

    // The rows pin down the choice: PLAIN if it is listed or if there is no AUTH line at all,
    // otherwise LOGIN, even when the server offers neither. Case and position in the list don't
    // matter, so "auth login plain" gives PLAIN.
    void mechanism_data()
    {
        QTest::addColumn<QByteArray>("authLine");
        QTest::addColumn<bool>("plain");
        QTest::newRow("LOGIN and another") << QByteArray("AUTH LOGIN XOAUTH2") << false;
        QTest::newRow("PLAIN only") << QByteArray("AUTH PLAIN") << true;
        QTest::newRow("no AUTH line") << QByteArray() << true;
        QTest::newRow("old form with =") << QByteArray("AUTH=LOGIN") << false;
        QTest::newRow("lower case, PLAIN listed") << QByteArray("auth login plain") << true;
        QTest::newRow("neither PLAIN nor LOGIN") << QByteArray("AUTH CRAM-MD5") << false;
    }
    void mechanism()
    {
        QFETCH(QByteArray, authLine);
        QFETCH(bool, plain);
        // PLAIN sends user and password together in one line, while LOGIN sends them one by one,
        // each after a 334. A wrong choice therefore fails at the first AUTH line.
        const QByteArray auth = plain
            ? "C: " + plainAnn + "\nS: 235 ok\n"
            : QByteArray("C: AUTH LOGIN\nS: 334 VXNlcm5hbWU6\nC: YW5u\nS: 334 UGFzc3dvcmQ6\n"
                         "C: czNjcmV0\nS: 235 ok\n");
        const Outcome o = run(greetingToAuth(authLine) + auth + afterAuth);
        QVERIFY2(o.log.failure.isEmpty(), qPrintable(o.log.failure));
        QVERIFY(!o.mailError);
        QVERIFY(o.log.finished);
    }

    // The script has no TLS step, so starting TLS a second time would be recorded as a failure.
    void tlsFromTheStart()
    {
        // With tls the caller has secured the connection; no STARTTLS is sent.
        const Outcome o = run("S: 220 ready\nC: EHLO solvane.local\nS: 250 AUTH LOGIN PLAIN\n"
                              "C: " + plainAnn + "\nS: 235 ok\n" + afterAuth,
                              ConnectionSecurity::tls);
        QVERIFY2(o.log.failure.isEmpty(), qPrintable(o.log.failure));
        QVERIFY(o.log.finished);
        QCOMPARE(o.log.secureStarts, 0);
    }

    // Each script ends with the refusal, so whatever the client writes afterwards is out of turn.
    // The text column is the full description shown for the error: the code once, then the text of
    // all reply lines joined by spaces, as in "554 no service go away".
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const QStringList bob{QStringLiteral("bob@example.org")};
        // The common start for refusals that come after a successful login.
        const QByteArray ok = greetingToAuth("AUTH PLAIN") + "C: " + plainAnn + "\nS: 235 ok\n";
        const int server = int(MailError::Kind::server);
        QTest::newRow("greeting") << QByteArray("S: 554-no service\nS+ 554 go away\n") << bob
                                  << server << "554 no service go away";
        QTest::newRow("first EHLO") << QByteArray("S: 220 hi\nC: EHLO solvane.local\nS: 502 what\n")
                                    << bob << server << "502 what";
        QTest::newRow("STARTTLS") << QByteArray("S: 220 hi\nC: EHLO solvane.local\nS: 250 hi\n"
                                                "C: STARTTLS\nS: 454 4.7.0 TLS not available\n")
                                  << bob << server << "454 4.7.0 TLS not available";
        QTest::newRow("AUTH PLAIN refused")
            << greetingToAuth("AUTH PLAIN") + "C: " + plainAnn + "\nS: 535 5.7.8 Bad credentials\n"
            << bob << int(MailError::Kind::authentication)
            << "The server didn't accept the email or password. 535 5.7.8 Bad credentials";
        QTest::newRow("AUTH LOGIN user refused")
            << greetingToAuth("AUTH LOGIN") + "C: AUTH LOGIN\nS: 334 VXNlcm5hbWU6\nC: YW5u\nS: 535 no\n"
            << bob << int(MailError::Kind::authentication)
            << "The server didn't accept the email or password. 535 no";
        // A connection lost while waiting for the AUTH answer must not be reported as a wrong
        // password, so the kind is closed and not authentication.
        QTest::newRow("dropped during AUTH stays closed")
            << greetingToAuth("AUTH PLAIN") + "C: " + plainAnn + "\nGONE\n" << bob
            << int(MailError::Kind::closed) << "The connection to the mail server was closed.";
        QTest::newRow("MAIL FROM") << ok + "C: MAIL FROM:<ann@example.org>\nS: 553 5.7.1 not yours\n"
                                   << bob << server << "553 5.7.1 not yours";
        QTest::newRow("second of three recipients")
            << ok + "C: MAIL FROM:<ann@example.org>\nS: 250 ok\nC: RCPT TO:<a@x.org>\nS: 250 ok\n"
                    "C: RCPT TO:<b@x.org>\nS: 550-5.1.1 no such\nS+ 550 5.1.1 user\n"
            << QStringList{"a@x.org", "b@x.org", "c@x.org"} << server
            << "The server refused b@x.org: 5.1.1 no such 5.1.1 user";
        // The 251 answer to RCPT counts as accepted, so the client goes on to DATA.
        QTest::newRow("DATA") << ok + "C: MAIL FROM:<ann@example.org>\nS: 250 ok\n"
                                      "C: RCPT TO:<bob@example.org>\nS: 251 forwarded\n"
                                      "C: DATA\nS: 554 no valid recipients\n"
                              << bob << server << "554 no valid recipients";
        QTest::newRow("end of data")
            << ok + "C: MAIL FROM:<ann@example.org>\nS: 250 ok\nC: DATA\nS: 354 go\n"
                    "C: Subject: hi\nC: \nC: hello\nC: .\nS: 552 5.3.4 too big\n"
            << QStringList{} << server << "552 5.3.4 too big";
        QTest::newRow("malformed reply") << QByteArray("S: hello there\n") << bob
                                         << int(MailError::Kind::unexpected)
                                         << "Unexpected answer from the server: hello there";
        QTest::newRow("two-character reply") << QByteArray("S: 22\n") << bob
                                             << int(MailError::Kind::unexpected)
                                             << "Unexpected answer from the server: 22";
        // A code must be three digits. An ordinary number conversion would accept "+22" as 22, so
        // the characters themselves have to be checked.
        QTest::newRow("signed code") << QByteArray("S: +22 hi\n") << bob
                                     << int(MailError::Kind::unexpected)
                                     << "Unexpected answer from the server: +22 hi";
    }
    void refusals()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, recipients);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const Outcome o = run(script, ConnectionSecurity::startTLS, recipients);
        QVERIFY2(o.log.failure.isEmpty(), qPrintable(o.log.failure));
        QVERIFY(o.mailError);
        QCOMPARE(int(o.mailError->kind), kind);
        QCOMPARE(o.mailError->errorDescription(), text);
        // Nothing was sent after the refusal (no further RCPT, no QUIT) and the line is closed.
        QVERIFY(o.log.finished);
        QVERIFY(o.log.cancelled);
    }

    // The TLS step is never reached here, so finished stays false and isn't checked.
    void startTLSInjection()
    {
        // A reply smuggled in behind the 220, in the same read, must not be taken as coming
        // through TLS: the connection is dropped before the upgrade.
        const Outcome o = run("S: 220 hi\nC: EHLO solvane.local\nS: 250 hi\nC: STARTTLS\n"
                              "S: 220 Go ahead\nS+ 250 AUTH LOGIN\nTLS\n");
        QVERIFY(o.mailError);
        QCOMPARE(o.mailError->kind, MailError::Kind::unexpected);
        // The detail is the extra line and not the 220, which shows that the 220 itself was
        // accepted and the leftover input was the reason.
        QCOMPARE(o.mailError->detail, QStringLiteral("250 AUTH LOGIN"));
        QCOMPARE(o.log.secureStarts, 0);
        QVERIFY(o.log.cancelled);
        QVERIFY(o.log.written.endsWith("STARTTLS\r\n"));
    }

    void startTLSInjectionOverTheWire()
    {
        QList<ScriptedServer::Step> script = ScriptedServer::conversation(
            "S: 220 mx ESMTP\nC: EHLO solvane.local\nS: 250 mx\nC: STARTTLS\n");
        // The bytes behind the 220 form a complete EHLO reply. A client that kept them buffered
        // would take them as the answer to its EHLO after the upgrade.
        script << ScriptedServer::send("220 Go ahead\r\n250-mx\r\n250 AUTH PLAIN\r\n")
               << ScriptedServer::hold();
        ScriptedServer server(script);
        server.begin();
        try {
            SMTPClient::sendMail("x\r\n", QStringLiteral("a@b.c"), {QStringLiteral("d@e.f")},
                                 QStringLiteral("127.0.0.1"), server.port(),
                                 ConnectionSecurity::startTLS, QStringLiteral("u"), QStringLiteral("p"));
            QFAIL("the injected reply was accepted");
        } catch (const MailError &e) {
            QCOMPARE(e.kind, MailError::Kind::unexpected);
        }
        QVERIFY2(server.finish(), qPrintable(server.failure()));
        // No TLS handshake began: the last bytes the server saw are the STARTTLS command.
        QVERIFY(server.received().endsWith("STARTTLS\r\n"));
    }

    // CR and LF are dropped from the address, so the text after them stays inside the one RCPT
    // line. The script expects exactly that line; a separate RSET would be an unexpected write.
    void envelopeAddressesCannotAddCommands()
    {
        const QByteArray script = greetingToAuth("AUTH PLAIN") + "C: " + plainAnn + "\nS: 235 ok\n"
            "C: MAIL FROM:<ann@example.org>\nS: 250 ok\n"
            "C: RCPT TO:<eve@x.orgRSETMAIL FROM:<x@y>>\nS: 501 bad address\n";
        const Outcome o = run(script, ConnectionSecurity::startTLS,
                              {QStringLiteral("eve@x.org\r\nRSET\r\nMAIL FROM:<x@y>")});
        QVERIFY2(o.log.failure.isEmpty(), qPrintable(o.log.failure));
        QVERIFY(o.mailError);
        QVERIFY(o.mailError->detail.startsWith(QStringLiteral("The server refused eve@x.org")));
        QVERIFY(o.log.finished);
    }

    // Once the server has answered the end of data with 250, the message is its responsibility.
    // Reporting an error from the failing QUIT would invite the user to send the message twice.
    void serverGoneAfterQueuedIsSuccess()
    {
        QByteArray script = greetingToAuth("AUTH PLAIN") + "C: " + plainAnn + "\nS: 235 ok\n"
                            + afterAuth;
        // Must match the last line of afterAuth exactly, or the drop is never played.
        script.replace("C: QUIT\n", "GONE\n");
        const Outcome o = run(script);
        QVERIFY2(o.log.failure.isEmpty(), qPrintable(o.log.failure));
        QVERIFY(!o.mailError && !o.platformError);
    }

    // The client leaves it to the server to object to a missing recipient. The empty argument also
    // means no AUTH line, so PLAIN is expected.
    void noRecipientsSendsNoRcpt()
    {
        QByteArray script = greetingToAuth("") + "C: " + plainAnn + "\nS: 235 ok\n" + afterAuth;
        script.replace("C: RCPT TO:<bob@example.org>\nS: 250 2.1.5 Ok\n", "");
        const Outcome o = run(script, ConnectionSecurity::startTLS, {});
        QVERIFY2(o.log.failure.isEmpty(), qPrintable(o.log.failure));
        QVERIFY(o.log.finished);
    }

    // The text starts after the separator behind the code, and a line without text still counts,
    // as an empty string. The last row also shows that a reply line may end in a bare LF.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("multi-line") << QByteArray("250-mx.example.org\r\n250-SIZE 10\r\n250 HELP\r\n")
                                    << 250 << QStringList{"mx.example.org", "SIZE 10", "HELP"};
        QTest::newRow("bare code") << QByteArray("250\r\n") << 250 << QStringList{""};
        QTest::newRow("code and space") << QByteArray("354 \r\n") << 354 << QStringList{""};
        QTest::newRow("continuation without text") << QByteArray("250-\r\n250 ok\n") << 250
                                                    << QStringList{"", "ok"};
    }
    void replies()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(QStringList, lines);
        testing::FakeStreamTask::Log log;
        StreamConnection connection(std::make_unique<testing::FakeStreamTask>(
            QList<testing::FakeStreamTask::Chunk>{{bytes, false, std::nullopt}}, &log));
        const SMTPClient::Reply reply = SMTPClient::readReply(connection);
        QCOMPARE(reply.code, code);
        QCOMPARE(reply.lines, lines);
    }

    void endlessReplyIsRefused()
    {
        // No line has the form "250 text", so the reply never ends by itself, and it is longer
        // than maxReplyLines.
        QByteArray script = "S: 250-x\n";
        for (int i = 0; i < SMTPClient::maxReplyLines + 5; ++i)
            script += "S+ 250-more\n";
        ConversationTask::Log log;
        StreamConnection connection(std::make_unique<ConversationTask>(script, &log));
        try {
            SMTPClient::readReply(connection);
            QFAIL("an endless reply was accepted");
        } catch (const MailError &e) {
            // The kind tells the limit apart from running out of input, which would be reported as
            // closed.
            QCOMPARE(e.kind, MailError::Kind::unexpected);
        }
        // The connection is still in scope, so this cancel comes from the refused reply and not
        // from its destruction.
        QVERIFY(log.cancelled);
    }

    // A dot is doubled only at the start of a line, where a lone one would otherwise end the data
    // early. Line starts are the first byte and whatever follows an LF, so the dot in "a\r.b"
    // stays single. The result always ends in CR LF, which the closing dot needs before it, and
    // that is why an empty message becomes one empty line.
    void dataBody_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("leading dots doubled") << QByteArray(".a\r\n..b\r\nc.\r\n.\r\n")
                                              << QByteArray("..a\r\n...b\r\nc.\r\n..\r\n");
        QTest::newRow("first byte a dot") << QByteArray(".") << QByteArray("..\r\n");
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n");
        QTest::newRow("bare LF") << QByteArray("a\nb\n.c\n") << QByteArray("a\r\nb\r\n..c\r\n");
        QTest::newRow("lone CR kept, dot after it not doubled")
            << QByteArray("a\r.b\r\n") << QByteArray("a\r.b\r\n");
        QTest::newRow("empty") << QByteArray() << QByteArray("\r\n");
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end.
        QTest::newRow("binary untouched") << QByteArray("\0\xff\r\n", 4) << QByteArray("\0\xff\r\n", 4);
    }
    void dataBody()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, sent);
        QCOMPARE(SMTPClient::prepareDataBody(message), sent);
    }
};

QTEST_GUILESS_MAIN(tst_SMTPClient)
#include "tst_SMTPClient.moc"
