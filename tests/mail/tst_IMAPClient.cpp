/*
 * Drives an IMAP client against a server that plays a fixed script on the loopback interface, and
 * checks both what the client returns or throws and what it sends. A test usually builds a script,
 * lets the fixture start the server and read the greeting, calls client methods, and then asks the
 * server whether the exchange went as written. Command tags count up from T1 on each connection,
 * so a command too many, too few or out of order no longer fits the script. Calls expected to send
 * nothing are therefore tested by leaving them out of the script. Later tests cover limits on
 * hostile answers, certificate errors and a silent server.
 */
#include "Peers.h"
#include "ScriptedServer.h"
#include "mail/IMAPClient.h"
#include "mail/MailError.h"
#include "platform/PlatformError.h"
#include "support/IMAPDescribe.h"

#include <QtTest>

using namespace solvane;
using solvane::testing::describe;
using solvane::testing::ScriptedServer;
using Step = ScriptedServer::Step;
using Steps = QList<Step>;

namespace {

// A client greeted by a scripted server over plain TCP.
struct Conversation {
    // Declared before the client, so it is constructed first and destroyed last: the client's
    // connection never outlives the server it talks to.
    ScriptedServer server;
    std::unique_ptr<IMAPClient> client;

    // The server has to be started before its port is used. The constructor returns only once the
    // greeting has been read, so a script must open with an acceptable one; a refused greeting
    // would throw from here, which is why greeting() sets up its server by hand.
    explicit Conversation(Steps steps) : server(std::move(steps))
    {
        server.begin();
        client = IMAPClient::greet(StreamConnection::open(QStringLiteral("127.0.0.1"), server.port(), false, 10));
    }
    explicit Conversation(const QByteArray &text) : Conversation(ScriptedServer::conversation(text)) {}
    // Closes the client and checks that the server saw exactly the expected bytes.
    bool finish()
    {
        // Dropping the client first closes its side before the server is asked for its verdict.
        // The pointer is null from here on, so checks on the client have to come before finish().
        client.reset();
        const bool ok = server.finish();
        if (!ok)
            qWarning("%s", qPrintable(server.failure()));
        return ok;
    }
};

// QSet has no defined iteration order, so the names are sorted to give one comparable string.
QString sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(u' ');
}

// Runs f and returns a copy of the MailError it throws, for checks on several of its fields. If f
// succeeds, qFatal() ends the whole test program rather than just this test; exceptions of other
// types pass through.
template <typename F>
MailError mailError(F &&f)
{
    try {
        f();
    } catch (const MailError &e) {
        return e;
    }
    qFatal("no MailError");
}

// The scripts append this directly to a sequence range or UID list, with no space added between
// them. Taking the client's own constant keeps the expected commands in step with what it
// requests.
const QByteArray headerItems(IMAPClient::headerItems);

} // namespace

class TestIMAPClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once before the first test function. The certificate tests need the extra
    // authority to be known before they connect.
    void initTestCase()
    {
        qputenv("SOLVANE_EXTRA_CA_CERTS", testing::caCertificate().toUtf8());
    }

    void greeting_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QString>("capabilities");
        QTest::addColumn<QString>("error");
        QTest::newRow("capabilities") << QByteArray("* OK [CAPABILITY IMAP4rev1 MOVE UIDPLUS IDLE] Ready")
                                      << "IDLE IMAP4REV1 MOVE UIDPLUS" << "";
        // A greeting without a capability code is accepted and leaves the set empty. The same goes
        // for the code that is never closed, two rows below: it is ignored, not treated as an
        // error.
        QTest::newRow("none") << QByteArray("* OK Ready") << "" << "";
        QTest::newRow("preauth, code in any case") << QByteArray("* PREAUTH [capability imap4rev1] hi") << "IMAP4REV1" << "";
        QTest::newRow("unclosed code") << QByteArray("* OK [CAPABILITY IMAP4rev1 x") << "" << "";
        QTest::newRow("bye") << QByteArray("* BYE Too many connections") << ""
                             << "Unexpected answer from the server: * BYE Too many connections";
        // The greeting's status word is matched with its case, unlike the code inside the brackets
        // and unlike the status of a tagged answer, where taggedStatus_data() accepts "ok".
        QTest::newRow("lower-case ok is not a greeting") << QByteArray("* ok hi") << ""
                                                         << "Unexpected answer from the server: * ok hi";
    }
    void greeting()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(QString, capabilities);
        QFETCH(QString, error);
        ScriptedServer server({ScriptedServer::send(greeting + "\r\n")});
        server.begin();
        try {
            auto client = IMAPClient::greet(StreamConnection::open(QStringLiteral("127.0.0.1"), server.port(), false, 10));
            // Reached only when the greeting was accepted, so it fails a row that should have been
            // refused. The catch branch likewise fails a row that should have passed, since its
            // expected text is empty.
            QVERIFY(error.isEmpty());
            QCOMPARE(sorted(client->capabilities), capabilities);
        } catch (const MailError &e) {
            QCOMPARE(e.kind, MailError::Kind::unexpected);
            QCOMPARE(e.errorDescription(), error);
        }
        QVERIFY(server.finish());
    }

    void loginQuotesAndReadsCapabilities()
    {
        // The quote and the backslash in the password each gain a backslash on the wire. The code
        // in the tagged OK is not used; the client asks with CAPABILITY, and that answer replaces
        // the greeting's set, so LOGINDISABLED is gone afterwards. Names are stored in upper case.
        Conversation c("S: * OK [CAPABILITY IMAP4rev1 LOGINDISABLED] hi\n"
                       "C: T1 LOGIN \"alice\" \"pa\\\"ss\\\\word\"\n"
                       "S: T1 OK [CAPABILITY IGNORED] Logged in\n"
                       "C: T2 CAPABILITY\n"
                       "S: * CAPABILITY IMAP4rev1 move Uidplus\n"
                       "S: T2 OK done\n");
        c.client->login(QStringLiteral("alice"), QStringLiteral("pa\"ss\\word"));
        QCOMPARE(sorted(c.client->capabilities), QStringLiteral("IMAP4REV1 MOVE UIDPLUS"));
        QVERIFY(c.finish());
    }

    void loginRefused()
    {
        // A refused LOGIN gets its own error kind instead of the general server one, and the text
        // shown leaves out the bracketed code. The script has no CAPABILITY after it, so the
        // client must stop at the refusal.
        Conversation c("S: * OK hi\n"
                       "C: T1 LOGIN \"alice\" \"wrong\"\n"
                       "S: T1 NO [AUTHENTICATIONFAILED] Invalid credentials\n");
        const MailError e = mailError([&] { c.client->login(QStringLiteral("alice"), QStringLiteral("wrong")); });
        QCOMPARE(e.kind, MailError::Kind::authentication);
        QCOMPARE(e.errorDescription(), QStringLiteral("The server didn't accept the email or password. Invalid credentials"));
        QVERIFY(c.finish());
    }

    // Credentials the quoted form cannot carry go as literals: a line break in a password must
    // never end the command line (and start a command of its own).
    void loginWithLiterals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("line break in password") << "alice" << "x\r\nT9 DELETE INBOX";
        QTest::newRow("8-bit password") << "alice" << QString::fromUtf8("pässwörd");
        QTest::newRow("NUL in password") << "alice" << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        QTest::newRow("8-bit user and password") << QString::fromUtf8("jürgen") << QString::fromUtf8("geheim\n");
    }
    void loginWithLiterals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        // Repeats the expected rule independently of the client: anything above 0x7f, or a CR, LF
        // or NUL, forces a literal. The announced size counts UTF-8 bytes, not characters:
        // "pässwörd" has 8 characters but is announced as {10}. Quotes and backslashes are not
        // escaped here, so no row may contain them.
        auto arg = [](const QString &s, bool &literal) -> QByteArray {
            literal = false;
            for (QChar ch : s)
                literal = literal || ch.unicode() > 0x7f || ch == u'\r' || ch == u'\n' || ch == u'\0';
            return literal ? "{" + QByteArray::number(s.toUtf8().size()) + "}" : "\"" + s.toUtf8() + "\"";
        };
        bool userLiteral = false, passwordLiteral = false;
        const QByteArray u = arg(user, userLiteral), p = arg(password, passwordLiteral);
        // The steps below expect the password as a literal in both branches, so a row with a
        // quotable password would produce a wrong script.
        QVERIFY(passwordLiteral);
        Steps steps{ScriptedServer::send("* OK hi\r\n")};
        // With two literals the command goes out in three parts, each waiting for a "+" line. For
        // the last row these are "T1 LOGIN {7}", then the 7 bytes of "jürgen" followed by " {7}",
        // then the 7 bytes of the password. The user's literal is followed directly by the rest of
        // the line, without a line break.
        if (userLiteral) {
            steps << ScriptedServer::expect("T1 LOGIN " + u + "\r\n") << ScriptedServer::send("+ go\r\n")
                  << ScriptedServer::expect(user.toUtf8() + " " + p + "\r\n");
        } else {
            steps << ScriptedServer::expect("T1 LOGIN " + u + " " + p + "\r\n");
        }
        // The CRLF after the password is not part of the literal; it ends the command line.
        steps << ScriptedServer::send("+ go\r\n") << ScriptedServer::expect(password.toUtf8() + "\r\n")
              << ScriptedServer::send("T1 OK in\r\n") << ScriptedServer::expect("T2 CAPABILITY\r\n")
              << ScriptedServer::send("T2 OK\r\n");
        Conversation c(steps);
        c.client->login(user, password);
        QVERIFY(c.finish());
    }

    void preauthSkipsLogin()
    {
        // After PREAUTH the session is already authenticated, so login() sends no credentials. It
        // still asks for the capabilities, which makes that command T1.
        Conversation c("S: * PREAUTH ready\n"
                       "C: T1 CAPABILITY\n"
                       "S: * CAPABILITY IMAP4rev1\n"
                       "S: T1 OK\n");
        c.client->login(QStringLiteral("alice"), QStringLiteral("secret"));
        QCOMPARE(sorted(c.client->capabilities), QStringLiteral("IMAP4REV1"));
        QVERIFY(c.finish());
    }

    void tagsCountUpAcrossLiteralCommands()
    {
        // A command with a literal uses up one tag, although it goes out in two parts: APPEND is
        // T5 and the next command T6. The client adds the size {3} itself, from the three bytes of
        // "abc".
        Conversation c("S: * OK hi\n"
                       "C: T1 A\nS: T1 OK\nC: T2 B\nS: T2 OK\nC: T3 C\nS: T3 OK\nC: T4 D\nS: T4 OK\n"
                       "C: T5 APPEND \"Sent\" (\\Seen) {3}\n"
                       "S: + Ready\n"
                       "C: abc\n"
                       "S: T5 OK appended\n"
                       "C: T6 E\nS: T6 OK\n");
        for (const char *cmd : {"A", "B", "C", "D"})
            c.client->run(QString::fromLatin1(cmd));
        c.client->runWithLiteral(QStringLiteral("APPEND \"Sent\" (\\Seen)"), "abc");
        c.client->run(QStringLiteral("E"));
        QCOMPARE(c.client->tagNumber, 6);
        QVERIFY(c.finish());
    }

    // Literals, split reads and foreign tags in one command's answer.
    void responsesJoinLiterals()
    {
        const QByteArray header(342, 'h');
        // The first {5} literal arrives in two pieces, "ab" and then "c" with CRLF. The second is
        // announced as {5+}, and its five bytes are "{5}" and CRLF: they look like another
        // announcement but must be taken as data. The EXISTS line is cut inside the word and again
        // between CR and LF, so a line may not be assumed to arrive in one read.
        Steps steps{ScriptedServer::send("* OK hi\r\n"), ScriptedServer::expect("T1 FETCH 1 X\r\n"),
                    ScriptedServer::send("* 1 FETCH (UID 7 BODY[HEADER.FIELDS (DATE FROM)] {342}\r\n" + header + ")\r\n"),
                    ScriptedServer::send("* 2 FETCH (BODY[HEADER] {5}\r\nab"), ScriptedServer::pause(30),
                    ScriptedServer::send("c\r\n BODY[] {5+}\r\n{5}\r\n)\r\n"),
                    ScriptedServer::send("* 3 EXI"), ScriptedServer::pause(30), ScriptedServer::send("STS\r"),
                    ScriptedServer::pause(30), ScriptedServer::send("\n"),
                    ScriptedServer::send("+ not now\r\n"),
                    ScriptedServer::send("T10 OK other tag\r\n"),
                    ScriptedServer::send("\r\n"),
                    ScriptedServer::send("T1 ok Done\r\n")};
        Conversation c(steps);
        const std::vector<IMAPResponse> r = c.client->run(QStringLiteral("FETCH 1 X"));
        // Five, because the stray "+" line is dropped and the final T1 line only ends the command.
        // The T10 line is kept as an ordinary response: tags must be compared whole, or it would
        // pass for T1. The blank line is kept as an empty response.
        QCOMPARE(r.size(), size_t(5));
        QCOMPARE(describe(r[0]), "* | 1 | FETCH | (UID | 7 | BODY[HEADER.FIELDS (DATE FROM)] | \"" + QString(header) + "\")");
        QCOMPARE(describe(r[1]), QStringLiteral("* | 2 | FETCH | (BODY[HEADER] | \"abc\\r\\n\" | BODY[] | \"{5}\\r\\n\")"));
        QCOMPARE(describe(r[2]), QStringLiteral("* | 3 | EXISTS"));
        QCOMPARE(describe(r[3]), QStringLiteral("T10 | OK | other | tag"));
        QVERIFY(r[4].empty());
        QVERIFY(c.finish());
    }

    void literalCommandPhases()
    {
        // Untagged responses may come both before and after the "+" line, and both belong to the
        // result. If the tagged answer comes instead of the "+", the command is over: NO throws,
        // OK returns normally, and in both cases the literal is held back. Sent anyway, its bytes
        // would be read as the next command.
        Conversation c("S: * OK hi\n"
                       "C: T1 X {3}\n"
                       "S: * 1 EXISTS\n"
                       "S: + go ahead\n"
                       "C: abc\n"
                       "S: * 2 EXISTS\n"
                       "S: T1 OK\n"
                       "C: T2 Y {3}\n"
                       "S: T2 NO [TOOBIG] Too big\n"
                       "C: T3 Z {1}\n"
                       "S: T3 OK no literal needed\n");
        const auto both = c.client->runWithLiteral(QStringLiteral("X"), "abc");
        QCOMPARE(both.size(), size_t(2));
        QCOMPARE(describe(both[0]), QStringLiteral("* | 1 | EXISTS"));
        QCOMPARE(describe(both[1]), QStringLiteral("* | 2 | EXISTS"));
        const MailError e = mailError([&] { c.client->runWithLiteral(QStringLiteral("Y"), "abc"); });
        QCOMPARE(e, MailError::server(QStringLiteral("Too big")));
        QVERIFY(c.client->runWithLiteral(QStringLiteral("Z"), "q").empty());
        QVERIFY(c.finish());  // neither refused literal was sent
    }

    void taggedStatus_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("error");  // empty: success
        QTest::newRow("ok any case") << QByteArray("T1 ok Done") << "";
        QTest::newRow("no with code") << QByteArray("T1 NO [TRYCREATE] No such mailbox") << "No such mailbox";
        // A status without text gets a general sentence, so the error is never shown empty.
        QTest::newRow("bare bad") << QByteArray("T1 BAD") << "The server refused the request.";
        // A status other than OK counts as a failure, even an unknown word, and the rest of the
        // line becomes the detail.
        QTest::newRow("other status") << QByteArray("T1 MAYBE later") << "later";
        // The byte 0xe9 alone is not valid UTF-8. It turns into the replacement character U+FFFD,
        // whose encoding is EF BF BD, and does not spoil the rest of the text.
        QTest::newRow("bad UTF-8 text") << QByteArray("T1 NO caf\xe9") << QString::fromUtf8("caf\xEF\xBF\xBD");
    }
    void taggedStatus()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, error);
        Conversation c("S: * OK hi\nC: T1 NOOP\nS: " + line + "\n");
        try {
            c.client->run(QStringLiteral("NOOP"));
            QVERIFY(error.isEmpty());
        } catch (const MailError &e) {
            QCOMPARE(e.kind, MailError::Kind::server);
            QCOMPARE(e.detail, error);
        }
        QVERIFY(c.finish());
    }

    void byeCloses_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("bye");
        QTest::newRow("autologout") << QByteArray("NOOP") << QByteArray("* BYE Autologout");
        QTest::newRow("lower case") << QByteArray("NOOP") << QByteArray("* bye");
        QTest::newRow("logout") << QByteArray("LOGOUT") << QByteArray("* BYE Logging out");
    }
    void byeCloses()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, bye);
        // The tagged OK after the BYE must not rescue the command: BYE ends it as closed, and the
        // EXISTS collected before is not returned. This holds for LOGOUT too, so its caller has to
        // expect the error.
        Conversation c("S: * OK hi\nC: T1 " + command + "\nS: * 1 EXISTS\nS: " + bye + "\nS: T1 OK\n");
        const MailError e = mailError([&] { c.client->run(QString::fromLatin1(command)); });
        QCOMPARE(e.kind, MailError::Kind::closed);
        QVERIFY(c.client->connection().isCancelled());
        c.finish();  // the server may fail to write its last line: the client has gone
    }

    void listMailboxes()
    {
        // Of the four untagged lines the LSUB one is not a LIST answer and is skipped. Attributes
        // are lower-cased for comparison, a NIL delimiter becomes nullopt, and an empty name is
        // kept. The encoded name in the last line is returned as the server wrote it, so it can be
        // sent back unchanged.
        Conversation c("S: * OK hi\n"
                       "C: T1 LIST \"\" \"*\"\n"
                       "S: * LIST (\\HasNoChildren \\Sent) \"/\" \"Sent Messages\"\n"
                       "S: * LSUB () \"/\" INBOX\n"
                       "S: * LIST (\\Noselect) NIL \"\"\n"
                       "S: * LIST () \"/\" Entw&APw-rfe\n"
                       "S: T1 OK\n");
        const QList<IMAPMailbox> m = c.client->listMailboxes();
        QCOMPARE(m.size(), 3);
        QCOMPARE(m[0].name, QStringLiteral("Sent Messages"));
        QCOMPARE(m[0].attributes, (QSet<QString>{"\\hasnochildren", "\\sent"}));
        QCOMPARE(m[1].delimiter, std::nullopt);
        QCOMPARE(m[2].name, QStringLiteral("Entw&APw-rfe"));
        QVERIFY(c.finish());
    }

    void selectCounters()
    {
        Conversation c("S: * OK hi\n"
                       "C: T1 SELECT \"INBOX\"\n"
                       "S: * 17 EXISTS\n"
                       "S: * 2 RECENT\n"
                       "S: * OK [UIDVALIDITY 7] UIDs valid\n"
                       "S: * OK [UIDNEXT 4392] Predicted next UID\n"
                       "S: T1 OK [READ-WRITE] done\n"
                       "C: T2 SELECT \"Nope\"\n"
                       "S: T2 NO [NONEXISTENT] Unknown mailbox\n"
                       "C: T3 SELECT \"Empty\"\n"
                       "S: T3 OK\n");
        QCOMPARE(c.client->select(QStringLiteral("INBOX")), (IMAPSelection{17, 7, 4392}));
        QCOMPARE(c.client->selected, QStringLiteral("INBOX"));
        QCOMPARE(mailError([&] { c.client->select(QStringLiteral("Nope")); }).detail, QStringLiteral("Unknown mailbox"));
        // A failed SELECT leaves no mailbox selected, so the old name must not survive it. The
        // counters in selection do keep their former values and mean nothing while selected is
        // unset. The next successful SELECT starts from zeros: "Empty" reports no counters and
        // gets none of INBOX's.
        QCOMPARE(c.client->selected, std::nullopt);
        QCOMPARE(c.client->selection, (IMAPSelection{17, 7, 4392}));
        QCOMPARE(c.client->select(QStringLiteral("Empty")), IMAPSelection{});
        QVERIFY(c.finish());
    }

    // A mailbox name from the server that holds a line break goes back as a literal, so it
    // cannot end the command line.
    void mailboxNameWithLineBreakIsLiteral()
    {
        // The name is 1 + 2 + 9 = 12 bytes: "a", the line break and "T2 LOGOUT". The break between
        // the two client lines belongs to the literal; the last one ends the command, which the
        // server then answers under the tag T1.
        Conversation c("S: * OK hi\n"
                       "C: T1 SELECT {12}\n"
                       "S: + go\n"
                       "C: a\n"
                       "C: T2 LOGOUT\n"  // the rest of the literal
                       "S: T1 NO no such\n");
        QCOMPARE(mailError([&] { c.client->select(QStringLiteral("a\r\nT2 LOGOUT")); }).kind, MailError::Kind::server);
        QVERIFY(c.finish());
    }

    void fetchRecentRange_data()
    {
        QTest::addColumn<int>("exists");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("range");  // empty: nothing is sent
        QTest::newRow("empty mailbox") << 0 << 60 << QByteArray();
        QTest::newRow("fewer than count") << 3 << 60 << QByteArray("1:3");
        // The range starts at 500 - 150 + 1 = 351, as both ends are included. With 3 messages and
        // a count of 60 the start is held at 1, since sequence numbers begin there.
        QTest::newRow("newest 150 of 500") << 500 << 150 << QByteArray("351:500");
        QTest::newRow("one") << 10 << 1 << QByteArray("10:10");
    }
    void fetchRecentRange()
    {
        QFETCH(int, exists);
        QFETCH(int, count);
        QFETCH(QByteArray, range);
        QByteArray script = "S: * OK hi\nC: T1 SELECT \"INBOX\"\nS: * " + QByteArray::number(exists) + " EXISTS\nS: T1 OK\n";
        // For an empty mailbox the script stops after SELECT, so a FETCH with a range such as 1:0
        // would make finish() fail. The message count comes from the EXISTS line of the SELECT, so
        // select() has to run first.
        if (!range.isEmpty())
            script += "C: T2 FETCH " + range + headerItems + "\nS: T2 OK\n";
        Conversation c(script);
        c.client->select(QStringLiteral("INBOX"));
        QVERIFY(c.client->fetchRecent(count).isEmpty());
        QVERIFY(c.finish());
    }

    // Servers split one message's items over several FETCH responses and slip in unsolicited
    // ones; neither may become an extra message.
    void fetchRecentMergesAndFilters()
    {
        // Responses are joined by sequence number: the two for message 1 give UID 10 its flags,
        // size and header, though the second repeats no UID. Messages 2 and 9 bring only flags,
        // with neither UID nor header, and are left out. The {4} literal is "ab" with its CRLF, so
        // the closing parenthesis stands on a line of its own.
        Conversation c("S: * OK hi\n"
                       "C: T1 SELECT \"INBOX\"\nS: * 3 EXISTS\nS: T1 OK\n"
                       "C: T2 FETCH 1:3" + headerItems + "\n"
                       "S: * 1 FETCH (UID 10 FLAGS (\\Seen))\n"
                       "S: * 9 FETCH (FLAGS (\\Deleted))\n"
                       "S: * 1 FETCH (RFC822.SIZE 99 BODY[HEADER.FIELDS (DATE)] {4}\n"
                       "S: ab\n"
                       "S: )\n"
                       "S: * 2 FETCH (FLAGS (\\Flagged))\n"
                       "S: * 3 FETCH (UID 12 FLAGS () BODY[HEADER.FIELDS (DATE)] \"x\")\n"
                       "S: * 3 FETCH (FLAGS (\\Answered))\n"
                       "S: T2 OK\n");
        c.client->select(QStringLiteral("INBOX"));
        const QList<IMAPFetch> f = c.client->fetchRecent(150);
        QCOMPARE(f.size(), 2);
        QCOMPARE(f[0].uid, 10u);
        QCOMPARE(f[0].size, 99);
        QCOMPARE(f[0].flags, QSet<QString>{"\\seen"});
        QCOMPARE(f[0].header, QByteArray("ab\r\n"));
        QCOMPARE(f[1].uid, 12u);
        QCOMPARE(f[1].flags, QSet<QString>{"\\answered"});  // the later FLAGS item wins
        QVERIFY(c.finish());
    }

    void fetchByUID()
    {
        // Only UIDs that were asked for come back, so 77 and 99 are dropped, as is the response
        // with no UID at all. UID 6 arrives without a body and is missing from the map instead of
        // having an empty entry. UID 8 comes in two responses for sequence number 3, and the later
        // body replaces the first.
        Conversation c("S: * OK hi\n"
                       "C: T1 UID FETCH 5,6" + headerItems + "\n"
                       "S: * 1 FETCH (UID 5 BODY[HEADER.FIELDS (DATE)] \"h5\")\n"
                       "S: * 2 FETCH (UID 77 BODY[HEADER.FIELDS (DATE)] \"h77\")\n"
                       "S: T1 OK\n"
                       "C: T2 UID FETCH 5,6,8 (UID BODY.PEEK[])\n"
                       "S: * 1 FETCH (UID 5 BODY[] {2}\n"
                       "S: \n"
                       "S: )\n"
                       "S: * 4 FETCH (BODY[] \"no uid\")\n"
                       "S: * 2 FETCH (UID 6 FLAGS (\\Seen))\n"
                       "S: * 9 FETCH (UID 99 BODY[] \"not asked for\")\n"
                       "S: * 3 FETCH (UID 8 BODY[] \"old\")\n"
                       "S: * 3 FETCH (BODY[] \"new\")\n"
                       "S: T2 OK\n");
        const QList<IMAPFetch> headers = c.client->fetchHeaders({5, 6});
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers[0].header, QByteArray("h5"));
        const QMap<quint32, QByteArray> bodies = c.client->fetchBody({5, 6, 8});
        QCOMPARE(bodies, (QMap<quint32, QByteArray>{{5, "\r\n"}, {8, "new"}}));
        // An empty list returns at once, without a command: a UID set may not be empty in IMAP,
        // and the script has no line for it.
        QVERIFY(c.client->fetchHeaders({}).isEmpty());
        QVERIFY(c.client->fetchBody({}).isEmpty());
        QVERIFY(c.finish());
    }

    void search_data()
    {
        QTest::addColumn<bool>("from");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("exchange");  // client and server lines between greeting and result
        QTest::newRow("ascii") << false << "it's \"x\"" << QByteArray("C: T1 UID SEARCH TEXT \"it's \\\"x\\\"\"\n");
        QTest::newRow("from ascii") << true << "bob@example.com"
                                    << QByteArray("C: T1 UID SEARCH FROM \"bob@example.com\"\n");
        // Text outside ASCII goes as a literal with its character set named. "café" is 4
        // characters but 5 bytes, hence {5}; the apostrophe and "s" in the next row make it {7}.
        QTest::newRow("utf-8") << false << QString::fromUtf8("café")
                               << QByteArray("C: T1 UID SEARCH CHARSET UTF-8 TEXT {5}\nS: + go\nC: caf\xc3\xa9\n");
        QTest::newRow("utf-8 with apostrophe") << true << QString::fromUtf8("café's")
                                               << QByteArray("C: T1 UID SEARCH CHARSET UTF-8 FROM {7}\nS: + go\nC: caf\xc3\xa9's\n");
        // Pure ASCII, yet sent as a literal because a quoted string cannot hold a line break. The
        // size is 4: "a", CR, LF and "b".
        QTest::newRow("line break") << false << "a\r\nb"
                                    << QByteArray("C: T1 UID SEARCH CHARSET UTF-8 TEXT {4}\nS: + go\nC: a\nC: b\n");
    }
    void search()
    {
        QFETCH(bool, from);
        QFETCH(QString, query);
        QFETCH(QByteArray, exchange);
        // The results of several SEARCH lines are joined in order, and one without numbers adds
        // nothing.
        Conversation c("S: * OK hi\n" + exchange + "S: * SEARCH 3 4\nS: * SEARCH\nS: * SEARCH 9\nS: T1 OK\n");
        const QList<quint32> uids = from ? c.client->searchFrom(query) : c.client->searchText(query);
        QCOMPARE(uids, (QList<quint32>{3, 4, 9}));
        QVERIFY(c.finish());
    }

    void store()
    {
        // The last argument of store() chooses between adding and removing flags. UIDs are listed
        // one by one, with 9 and 10 not shortened to a range. The third call has no UIDs and sends
        // nothing, so the script ends after T2.
        Conversation c("S: * OK hi\n"
                       "C: T1 UID STORE 5,9,10 +FLAGS.SILENT (\\Seen \\Flagged)\nS: T1 OK\n"
                       "C: T2 UID STORE 7 -FLAGS.SILENT (\\Seen)\nS: T2 OK\n");
        c.client->store({5, 9, 10}, {QStringLiteral("\\Seen"), QStringLiteral("\\Flagged")}, true);
        c.client->store({7}, {QStringLiteral("\\Seen")}, false);
        c.client->store({}, {QStringLiteral("\\Seen")}, true);
        QVERIFY(c.finish());
    }

    void move_data()
    {
        QTest::addColumn<QByteArray>("capabilities");
        QTest::addColumn<QByteArray>("exchange");
        QTest::addColumn<QString>("error");
        const QByteArray copy = "C: T1 UID COPY 5,9 \"Archive\"\nS: T1 OK\n"
                                "C: T2 UID STORE 5,9 +FLAGS.SILENT (\\Deleted)\nS: T2 OK\n";
        QTest::newRow("move") << QByteArray("IMAP4rev1 MOVE") << QByteArray("C: T1 UID MOVE 5,9 \"Archive\"\nS: T1 OK\n") << "";
        // UID EXPUNGE removes only the messages named in it, so no search for other deleted
        // messages is needed first.
        QTest::newRow("copy with uidplus") << QByteArray("IMAP4rev1 UIDPLUS")
                                           << copy + "C: T3 UID EXPUNGE 5,9\nS: T3 OK\n" << "";
        // A plain EXPUNGE removes everything marked \Deleted in the mailbox, so the client first
        // searches for what is marked and goes on only if that is exactly its own set. The server
        // answers "9 5" for 5 and 9: the comparison must not depend on order.
        QTest::newRow("copy, only ours deleted") << QByteArray("IMAP4rev1")
            << copy + "C: T3 UID SEARCH DELETED\nS: * SEARCH 9 5\nS: T3 OK\nC: T4 EXPUNGE\nS: T4 OK\n" << "";
        // Another client's message marked \Deleted must not be expunged by our move.
        QTest::newRow("copy, others deleted too") << QByteArray("IMAP4rev1")
            << copy + "C: T3 UID SEARCH DELETED\nS: * SEARCH 5 9 12\nS: T3 OK\n" << "";
        // The copy has to succeed before anything is marked. With no STORE after the refusal, the
        // originals stay as they were.
        QTest::newRow("copy fails") << QByteArray("IMAP4rev1")
            << QByteArray("C: T1 UID COPY 5,9 \"Archive\"\nS: T1 NO [TRYCREATE] No such mailbox\n") << "No such mailbox";
        QTest::newRow("store fails") << QByteArray("IMAP4rev1")
            << QByteArray("C: T1 UID COPY 5,9 \"Archive\"\nS: T1 OK\n"
                          "C: T2 UID STORE 5,9 +FLAGS.SILENT (\\Deleted)\nS: T2 NO read-only\n") << "read-only";
    }
    void move()
    {
        QFETCH(QByteArray, capabilities);
        QFETCH(QByteArray, exchange);
        QFETCH(QString, error);
        Conversation c("S: * OK [CAPABILITY " + capabilities + "] hi\n" + exchange);
        try {
            c.client->move({5, 9}, QStringLiteral("Archive"));
            QVERIFY(error.isEmpty());
        } catch (const MailError &e) {
            QCOMPARE(e.detail, error);
        }
        // An empty move sends nothing. It also runs after the failing rows, where an extra command
        // would not fit the script.
        c.client->move({}, QStringLiteral("Archive"));
        QVERIFY(c.finish());
    }

    // An announced literal over the cap fails before anything is read or allocated.
    void literalOverCap()
    {
        // The announced size is 2^28 + 1 bytes, one more than 256 MiB. The server sends none of
        // them, so a client that began to wait would end in a time-out and not in the expected
        // kind.
        Conversation c("S: * OK hi\nC: T1 FETCH 1 (BODY[])\nS: * 1 FETCH (BODY[] {268435457}\n");
        const MailError e = mailError([&] { c.client->run(QStringLiteral("FETCH 1 (BODY[])")); });
        QCOMPARE(e.kind, MailError::Kind::unexpected);
        QVERIFY(c.client->connection().isCancelled());
        QVERIFY(c.finish());
    }

    void lineOverCap()
    {
        Steps steps{ScriptedServer::send("* OK hi\r\n"), ScriptedServer::expect("T1 NOOP\r\n")};
        // Nine chunks of 1 MiB with no line end among them. The server may still be sending when
        // the client cancels, so the result of finish() is not checked here.
        for (int i = 0; i < 9; ++i)
            steps << ScriptedServer::send(QByteArray(1 << 20, 'x'));
        steps << ScriptedServer::hold();
        Conversation c(steps);
        const MailError e = mailError([&] { c.client->run(QStringLiteral("NOOP")); });
        QCOMPARE(e.kind, MailError::Kind::unexpected);
        QVERIFY(c.client->connection().isCancelled());
        c.finish();
    }

    // A server that keeps answering one command: what it makes us hold is bounded (the limits
    // are lowered here so the test sends little).
    void collectedResponsesBounded_data()
    {
        QTest::addColumn<int>("which");  // 0: response length, 1: collected bytes, 2: collected count
        QTest::addColumn<QByteArray>("answer");
        // Each literal of 600 bytes fits the lowered bound of 1000, but together they make 1200.
        // The bound therefore has to apply to the response as a whole, not to each literal.
        QTest::newRow("literals beyond one response's bound")
            << 0 << QByteArray("* 1 FETCH (A {600}\r\n" + QByteArray(600, 'a') + " B {600}\r\n" + QByteArray(600, 'b') + ")\r\n");
        QByteArray many;
        // Each line is 17 bytes with its CRLF, so 200 of them make 3400 bytes. That exceeds both
        // the 1000 collected bytes and the 100 collected responses set below, so the same answer
        // serves two rows.
        for (int i = 0; i < 200; ++i)
            many += "* OK keep going\r\n";
        QTest::newRow("bytes of many responses") << 1 << many;
        QTest::newRow("number of responses") << 2 << many;
    }
    void collectedResponsesBounded()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, answer);
        Conversation c(Steps{ScriptedServer::send("* OK hi\r\n"), ScriptedServer::expect("T1 NOOP\r\n"),
                             ScriptedServer::send(answer), ScriptedServer::hold()});
        // Set after the greeting has been read and before the command runs. Each row lowers one
        // limit and leaves the others alone, so the failure can be put down to that limit.
        IMAPClient::Limits &limits = c.client->limits;
        switch (which) {
        case 0: limits.responseLength = 1000; break;
        case 1: limits.collectedLength = 1000; break;
        default: limits.collectedResponses = 100; break;
        }
        const MailError e = mailError([&] { c.client->run(QStringLiteral("NOOP")); });
        QCOMPARE(e.kind, MailError::Kind::unexpected);
        QVERIFY(c.client->connection().isCancelled());
        c.finish();
    }

    // A hostile server nesting lists without end: the answer is read, not a stack overflow.
    void deepNestingIsHarmless()
    {
        // The parentheses are never closed, so the line is no valid mailbox entry: it yields
        // nothing, raises no error, and the tagged OK still ends the command. A parser calling
        // itself for each level would need 100000 nested calls.
        Conversation c("S: * OK hi\nC: T1 LIST \"\" \"*\"\nS: * LIST " + QByteArray(100000, '(') + " \"/\" x\nS: T1 OK\n");
        QVERIFY(c.client->listMailboxes().isEmpty());
        QVERIFY(c.finish());
    }

    // The real path: TLS from the first byte, then the greeting. Certificate trouble surfaces
    // with the codes the screens explain.
    void certificates_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<int>("code");
        QTest::newRow("good") << "good" << 0;
        QTest::newRow("expired") << "expired" << int(PlatformError::serverCertificateHasBadDate);
        QTest::newRow("not yet valid") << "notyet" << int(PlatformError::serverCertificateNotYetValid);
        QTest::newRow("wrong host") << "wronghost" << int(PlatformError::serverCertificateUntrusted);
        QTest::newRow("foreign CA") << "foreign" << int(PlatformError::serverCertificateUntrusted);
    }
    void certificates()
    {
        QFETCH(QString, certificate);
        QFETCH(int, code);
        ScriptedServer server(ScriptedServer::conversation("S: * OK [CAPABILITY IMAP4rev1] hi"),
                              ScriptedServer::TLS{testing::serverCertificate(certificate), testing::serverKey(certificate)});
        server.begin();
        try {
            auto client = IMAPClient::connect(QStringLiteral("localhost"), server.port(), 10);
            // Code 0 stands for a connection that must succeed. Getting here in another row means
            // that a bad certificate was accepted, and the comparison fails.
            QCOMPARE(code, 0);
            QCOMPARE(sorted(client->capabilities), QStringLiteral("IMAP4REV1"));
        } catch (const PlatformError &e) {
            QCOMPARE(e.code, code);
        }
        // Not checked, because in the rows with a bad certificate the client leaves before the
        // scripted greeting can be delivered.
        server.finish();
    }

    // A server that completes TLS and then says nothing: the greeting read gives up with the
    // time-out code (shortened here so the test takes a moment, not a minute).
    void silentServerTimesOut()
    {
        ScriptedServer server({ScriptedServer::hold()},
                              ScriptedServer::TLS{testing::serverCertificate("good"), testing::serverKey("good")});
        server.begin();
        try {
            // The numeric address is used here, not "localhost". A certificate that did not hold
            // for it would fail with another code, so the time-out also shows that the handshake
            // got through.
            IMAPClient::connect(QStringLiteral("127.0.0.1"), server.port(), 0.3);
            QFAIL("connected");
        } catch (const PlatformError &e) {
            QCOMPARE(e.code, int(PlatformError::timedOut));
        }
        QVERIFY(server.finish());
    }
};

QTEST_GUILESS_MAIN(TestIMAPClient)
#include "tst_IMAPClient.moc"
