/*
 * Runs IMAPClient against a live Dovecot server and checks its answers against what the server
 * reports about the same account. The usual path is to take an unused account from fresh(), seed
 * its mailboxes through the Dovecot helper, log in, act through the client, then compare with
 * doveadm output or known values. The environment and the server handle are shared by the tests
 * and set up once in initTestCase, before a connection is opened. Because each seeded mailbox
 * starts empty, messages get the UIDs 1, 2, 3 in the order they are saved, and the expected values
 * rely on that.
 */
#include "Peers.h"
#include "mail/IMAPClient.h"
#include "mail/MailError.h"
#include "mail/MailboxName.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace solvane;
using solvane::testing::Dovecot;

namespace {

QByteArray message(const QByteArray &subject, const QByteArray &from = "Bob <bob@example.com>",
                   const QByteArray &body = "Hello.\r\n")
{
    // Lines end in CRLF and an empty line ends the header. The 8bit encoding lets a test pass raw
    // UTF-8 in the body, as searchUTF8 does.
    return "From: " + from + "\r\nTo: Alice <alice@example.com>\r\nSubject: " + subject
        + "\r\nDate: Mon, 1 Jul 2024 10:00:00 +0200\r\nMessage-ID: <" + subject.toHex() + "@example.com>\r\n"
          "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + body;
}

} // namespace

// The client against the real Dovecot. Every test works as a user of its own.
class TestIMAPDovecot : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    Dovecot dovecot;

    // Returns a client that is already authenticated; a refused login leaves as a MailError, which
    // the login test catches. It shares its name with the test slot login(), and the argument
    // selects this overload. With fallback set it uses the port where MOVE and UIDPLUS are not
    // offered.
    std::unique_ptr<IMAPClient> login(const Dovecot::User &user, bool fallback = false)
    {
        auto client = IMAPClient::connect(QStringLiteral("localhost"), fallback ? dovecot.fallbackPort : dovecot.port, 20);
        client->login(user.name, user.password);
        return client;
    }

    // An empty name means the pool has no account left. That ends the whole run with qFatal, since
    // QVERIFY leaves by a bare return and can't be used in a function that returns a value.
    Dovecot::User fresh()
    {
        const Dovecot::User user = dovecot.freshUser();
        if (user.name.isEmpty())
            qFatal("the pool of test users is used up; raise users_count in tests/peers/dovecot.sh");
        return user;
    }

    // Asks the server through doveadm instead of the client, so a flag test doesn't check the
    // client against its own view. Callers search the returned text with contains().
    QByteArray flags(const Dovecot::User &user, const QString &mailbox, quint32 uid)
    {
        return dovecot.doveadm({"fetch", "-u", user.name, "flags", "mailbox", mailbox, "uid", QString::number(uid)}).trimmed();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // These must be set before the first client exists. The XDG paths point into the temporary
        // directory, which keeps the run away from the data and settings of whoever starts it.
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        qputenv("SOLVANE_EXTRA_CA_CERTS", testing::caCertificate().toUtf8());
        // The member was first built together with the test object, before the variables above
        // were set; this replaces it with one built afterwards.
        dovecot = Dovecot();
        // A failure here makes Qt Test skip the test functions, so a missing server shows up as
        // one clear message.
        QVERIFY2(dovecot.valid(), "run through ctest: the dovecot fixture starts the server");
    }

    // An empty error column means the login must succeed. Other text must equal the error's
    // description exactly.
    void login_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("right password") << "u01" << "pw-u01" << "";
        QTest::newRow("wrong password") << "u01" << "nope"
                                        << "The server didn't accept the email or password. Authentication failed.";
        QTest::newRow("quote and backslash") << Dovecot::quotedUser().name << Dovecot::quotedUser().password << "";
        QTest::newRow("8-bit password as literal") << Dovecot::umlautUser().name << Dovecot::umlautUser().password << "";
        // The password carries a line break and what looks like a second command. It has to reach
        // the server as plain password data and be refused like a wrong password, not run as
        // LOGOUT.
        QTest::newRow("line break in password") << "u01" << "pw-u01\r\nT9 LOGOUT"
                                                << "The server didn't accept the email or password. Authentication failed.";
    }
    void login()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, error);
        try {
            auto client = login({user, password});
            // Catches the opposite mistake too: a login that succeeds although the row expects a
            // refusal stops here.
            QVERIFY(error.isEmpty());
            QVERIFY(client->capabilities.contains("IMAP4REV1"));
        } catch (const MailError &e) {
            QCOMPARE(e.kind, MailError::Kind::authentication);
            QCOMPARE(e.errorDescription(), error);
        }
    }

    void capabilities_data()
    {
        QTest::addColumn<bool>("fallback");
        QTest::newRow("full") << false;
        QTest::newRow("MOVE and UIDPLUS hidden") << true;
    }
    // Connects directly instead of through the helper, because it has to look at the capabilities
    // between the greeting and the login.
    void capabilities()
    {
        QFETCH(bool, fallback);
        const Dovecot::User user = fresh();
        auto client = IMAPClient::connect(QStringLiteral("127.0.0.1"), fallback ? dovecot.fallbackPort : dovecot.port, 20);
        QVERIFY(client->capabilities.contains("AUTH=PLAIN"));  // from the greeting
        // MOVE is absent before login even on the full port, so finding it later proves that the
        // client took over the list sent after authentication.
        QVERIFY(!client->capabilities.contains("MOVE"));
        client->login(user.name, user.password);
        QVERIFY(!client->capabilities.contains("AUTH=PLAIN"));  // replaced by CAPABILITY
        QCOMPARE(client->capabilities.contains("MOVE"), !fallback);
        QCOMPARE(client->capabilities.contains("UIDPLUS"), !fallback);
    }

    void listAndSelect()
    {
        const Dovecot::User user = fresh();
        QVERIFY(dovecot.createMailbox(user.name, QString::fromUtf8("Entwürfe")));
        auto client = login(user);
        QHash<QString, IMAPMailbox> byName;
        for (const IMAPMailbox &m : client->listMailboxes())
            byName.insert(m.name, m);
        // The first entry spells out std::pair to fix the element type for the plain braces after
        // it. The attributes are in lower case because the client folds them.
        for (auto [name, attribute] : {std::pair{"Sent", "\\sent"}, {"Archive", "\\archive"}, {"Trash", "\\trash"},
                                       {"Junk", "\\junk"}}) {
            QVERIFY2(byName.contains(name), name);
            QVERIFY(byName[name].attributes.contains(attribute));
            QCOMPARE(byName[name].delimiter, QStringLiteral("/"));
        }
        QVERIFY(byName.contains("INBOX"));
        // Mailbox names travel in modified UTF-7: ü is U+00FC, its bytes 00 FC are APw in base64,
        // written &APw-. The record keeps this form, and decoding is a separate step.
        QVERIFY(byName.contains("Entw&APw-rfe"));
        QCOMPARE(decodeMailboxName("Entw&APw-rfe"), QString::fromUtf8("Entwürfe"));
        // The name goes back exactly as listed.
        QCOMPARE(client->select("Entw&APw-rfe").exists, 0);
        QCOMPARE(client->selected, QStringLiteral("Entw&APw-rfe"));
        // A failed SELECT leaves no mailbox open on the server, so the client must forget the
        // earlier name as well; otherwise it would claim a selection that is gone.
        QCOMPARE(mailError([&] { client->select("Nowhere"); }).kind, MailError::Kind::server);
        QCOMPARE(client->selected, std::nullopt);
    }

    // The server chooses UIDVALIDITY itself, so the expected value is read from doveadm and not
    // written down here. The final check on 3 makes sure both sides didn't merely agree on a wrong
    // count.
    void selectCountersMatchServer()
    {
        const Dovecot::User user = fresh();
        for (const char *s : {"one", "two", "three"})
            QVERIFY(dovecot.save(user.name, "INBOX", message(s)));
        auto client = login(user);
        const IMAPSelection s = client->select("INBOX");
        QCOMPARE(s.exists, dovecot.status(user.name, "INBOX", "messages"));
        QCOMPARE(qint64(s.uidValidity), dovecot.status(user.name, "INBOX", "uidvalidity"));
        QCOMPARE(qint64(s.uidNext), dovecot.status(user.name, "INBOX", "uidnext"));
        QCOMPARE(s.exists, 3);
    }

    void fetchSeededMessage()
    {
        const Dovecot::User user = fresh();
        const QByteArray raw =
            "Date: Mon, 1 Jul 2024 10:00:00 +0200\r\nFrom: Bob <bob@example.com>\r\nTo: a@example.com\r\n"
            "Cc: c@example.com\r\nReply-To: r@example.com\r\nSubject: All fields\r\nMessage-ID: <m1@example.com>\r\n"
            "In-Reply-To: <m0@example.com>\r\nReferences: <m0@example.com>\r\nContent-Type: text/plain\r\n"
            "List-Unsubscribe: <https://example.com/u>\r\nList-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n"
            "List-ID: <news.example.com>\r\nPrecedence: bulk\r\nAuto-Submitted: auto-generated\r\n"
            "X-Not-Asked: secret\r\n\r\nBody line.\r\n";
        QVERIFY(dovecot.save(user.name, "INBOX", raw));
        auto client = login(user);
        client->select("INBOX");
        const QList<IMAPFetch> fetches = client->fetchRecent(150);
        QCOMPARE(fetches.size(), 1);
        const IMAPFetch &f = fetches[0];
        QCOMPARE(f.sequence, 1);
        QCOMPARE(f.uid, 1u);
        // The size covers the whole message including the body, although only header fields were
        // fetched.
        QCOMPARE(f.size, raw.size());
        QVERIFY(f.internalDate && f.internalDate->isValid());
        QVERIFY(f.header);
        // A field must stand at the start of a line. Without that condition "To:" would also be
        // found inside "Reply-To:".
        for (const char *field : {"Date:", "From:", "To:", "Cc:", "Reply-To:", "Subject:", "Message-ID:", "In-Reply-To:",
                                  "References:", "Content-Type:", "List-Unsubscribe:", "List-Unsubscribe-Post:",
                                  "List-ID:", "Precedence:", "Auto-Submitted:"})
            QVERIFY2(f.header->contains(QByteArray("\r\n") + field) || f.header->startsWith(field), field);
        QVERIFY(!f.header->contains("X-Not-Asked"));
        QVERIFY(!f.header->contains("Body line"));

        // UID 99 doesn't exist. The server leaves unknown UIDs out of its answer without an error,
        // so one record comes back.
        QCOMPARE(client->fetchHeaders({1, 99}).size(), 1);
        QCOMPARE(client->fetchBody({1}).value(1), raw);
        QVERIFY(!flags(user, "INBOX", 1).contains("\\Seen"));  // fetching peeks
    }

    void searchUTF8()
    {
        const Dovecot::User user = fresh();
        QVERIFY(dovecot.save(user.name, "INBOX", message("plain", "Carol <carol@example.com>")));
        QVERIFY(dovecot.save(user.name, "INBOX", message("gruss", "Bob <bob@example.com>", "Grüße aus dem Café.\r\n")));
        auto client = login(user);
        client->select("INBOX");
        QCOMPARE(client->searchText(QString::fromUtf8("Café")), QList<quint32>{2});
        // Only message 1 has the default body "Hello."; message 2 was saved with a body of its
        // own.
        QCOMPARE(client->searchText(QStringLiteral("Hello")), QList<quint32>{1});
        QCOMPARE(client->searchText(QStringLiteral("nothing like this")), QList<quint32>{});
        QCOMPARE(client->searchFrom(QStringLiteral("carol")), QList<quint32>{1});
        QCOMPARE(client->searchFrom(QString::fromUtf8("jürgen")), QList<quint32>{});
    }

    void storeFlags()
    {
        const Dovecot::User user = fresh();
        QVERIFY(dovecot.save(user.name, "INBOX", message("one")));
        QVERIFY(dovecot.save(user.name, "INBOX", message("two")));
        auto client = login(user);
        client->select("INBOX");
        client->store({1, 2}, {"\\Seen", "\\Flagged"}, true);
        QVERIFY(flags(user, "INBOX", 1).contains("\\Flagged"));
        QVERIFY(flags(user, "INBOX", 2).contains("\\Seen"));
        // The last argument chooses between adding (true) and removing (false). UID 2 must keep
        // \Seen, which shows that only the listed flag is taken away and the set isn't replaced.
        client->store({2}, {"\\Flagged"}, false);
        QVERIFY(!flags(user, "INBOX", 2).contains("\\Flagged"));
        QVERIFY(flags(user, "INBOX", 2).contains("\\Seen"));
    }

    void move()
    {
        const Dovecot::User user = fresh();
        QVERIFY(dovecot.save(user.name, "INBOX", message("one")));
        QVERIFY(dovecot.save(user.name, "INBOX", message("two")));
        auto client = login(user);
        client->select("INBOX");
        client->move({1}, "Archive");
        QCOMPARE(dovecot.status(user.name, "INBOX", "messages"), 1);
        QCOMPARE(dovecot.status(user.name, "Archive", "messages"), 1);
    }

    // Without MOVE and UIDPLUS: copy, mark, and expunge only when no other message is marked.
    void moveFallback_data()
    {
        QTest::addColumn<bool>("otherMarked");
        QTest::newRow("nothing else marked") << false;
        QTest::newRow("another message marked deleted") << true;
    }
    // A plain EXPUNGE removes every message marked \Deleted, not just the ones being moved. With
    // UID 3 already marked, expunging after the move of 1 and 2 would destroy a message that was
    // never copied.
    void moveFallback()
    {
        QFETCH(bool, otherMarked);
        const Dovecot::User user = fresh();
        for (const char *s : {"one", "two", "three"})
            QVERIFY(dovecot.save(user.name, "INBOX", message(s)));
        // The mark is set before the client logs in, so the client can only learn of it from the
        // server.
        if (otherMarked)
            dovecot.doveadm({"flags", "add", "-u", user.name, "\\Deleted", "mailbox", "INBOX", "uid", "3"});
        auto client = login(user, true);
        client->select("INBOX");
        client->move({1, 2}, "Archive");
        QCOMPARE(dovecot.status(user.name, "Archive", "messages"), 2);
        if (otherMarked) {
            // UIDs 1 and 2 are copied and marked but stay in place, so INBOX still holds 3
            // messages. In the other case they are expunged and 3 - 2 = 1 is left.
            QCOMPARE(dovecot.status(user.name, "INBOX", "messages"), 3);
            QVERIFY(flags(user, "INBOX", 1).contains("\\Deleted"));
            QVERIFY(flags(user, "INBOX", 3).contains("\\Deleted"));
        } else {
            QCOMPARE(dovecot.status(user.name, "INBOX", "messages"), 1);
        }
    }

    void logoutCloses()
    {
        auto client = login(fresh());
        // The server ends the connection after LOGOUT, so run() finishes with the closed error
        // instead of returning.
        QCOMPARE(mailError([&] { client->run("LOGOUT"); }).kind, MailError::Kind::closed);
        QVERIFY(client->connection().isCancelled());
    }

private:
    // Runs f and hands back the MailError it throws, so that a test can check its kind in one
    // expression. If f returns normally the whole run is aborted, as there is no error to return;
    // exceptions of other types pass through.
    template <typename F>
    static MailError mailError(F &&f)
    {
        try {
            f();
        } catch (const MailError &e) {
            return e;
        }
        qFatal("no MailError");
    }
};

QTEST_GUILESS_MAIN(TestIMAPDovecot)
#include "tst_IMAPDovecot.moc"
