// Summaries and folder maps built from a real server's LIST and FETCH answers (fixture
// "dovecot"; each test takes a user of its own).
#include "Peers.h"
#include "mail/IMAPClient.h"
#include "model/FolderMap.h"
#include "model/MessageSummary.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace solvane;
using solvane::testing::Dovecot;

namespace {

const QUuid account(QStringLiteral("DEADBEEF-0000-4000-8000-00000000CAFE"));

// A flag no server sends: only the name lists can match.
const QString noFlag = QStringLiteral("\\x-solvane-none");

// The Message-ID uses the first 8 bytes of the subject as 16 hex digits, "Your ver" giving
// 596f757220766572, so mails whose subjects start alike share an id. extraHeaders must be empty or
// end in a line break, because the next one closes the header block.
QByteArray message(const QByteArray &extraHeaders, const QByteArray &subject)
{
    return "From: =?UTF-8?Q?Zo=C5=9Bka?= <zoska@example.pl>\r\n"
           "To: me@example.org\r\n"
           "Date: Tue, 4 Jun 2024 10:00:00 +0200\r\n"
           "Message-ID: <" + subject.toHex().left(16) + "@example.pl>\r\n"
           "Subject: " + subject + "\r\n" + extraHeaders + "\r\nBody text.\r\n";
}

} // namespace

// Mail and folders are created through the fixture's own tools and read back through IMAPClient,
// so both the client's parsing and the model code are exercised. A fresh user per test keeps
// folders and UIDs predictable.
class SummaryDovecotTest : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // Constructed along with the test object, before initTestCase sets the environment, and
    // therefore assigned again there.
    Dovecot dovecot;

    // Needs the port and the CA file that initTestCase provides. The caller owns the client, which
    // is already logged in when returned.
    std::unique_ptr<IMAPClient> signIn(const Dovecot::User &user)
    {
        auto client = IMAPClient::connect(QStringLiteral("localhost"), dovecot.port, 20);
        client->login(user.name, user.password);
        return client;
    }

    // select() has to come first: it picks the folder that fetchRecent reads and supplies the
    // UIDVALIDITY each summary needs. Answers that give no summary are left out.
    QList<MessageSummary> summaries(IMAPClient &client, const QString &folder, MailboxKind kind)
    {
        const IMAPSelection selection = client.select(folder);
        QList<MessageSummary> result;
        for (const IMAPFetch &f : client.fetchRecent(20))
            if (auto s = MessageSummary::fromFetch(f, account, folder, kind, selection.uidValidity))
                result << *s;
        // UIDs grow as messages are added, so sorting by them lets the tests index the list in the
        // order in which they saved the mail.
        std::sort(result.begin(), result.end(),
                  [](const MessageSummary &a, const MessageSummary &b) { return a.uid < b.uid; });
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends data and settings to the temporary directory, so a run neither reads nor changes
        // those of the user.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        qputenv("SOLVANE_EXTRA_CA_CERTS", QFile::encodeName(testing::caCertificate()));
        dovecot = Dovecot();
        QVERIFY2(dovecot.valid(), "the dovecot fixture is not running");
    }

    void folderMapFromRealList()
    {
        const Dovecot::User user = dovecot.freshUser();
        QVERIFY(!user.name.isEmpty());
        // These three compete with the folders the server flags itself: two match by name for sent
        // mail, and one is nested to test matching by last component.
        QVERIFY(dovecot.createMailbox(user.name, QStringLiteral("Wysłane")));
        QVERIFY(dovecot.createMailbox(user.name, QStringLiteral("Sent Items")));
        QVERIFY(dovecot.createMailbox(user.name, QStringLiteral("Projekty/Archiwum")));
        auto client = signIn(user);
        const QList<IMAPMailbox> listed = client->listMailboxes();

        // The special-use flags win over every name.
        const FolderMap map = FolderMap::fromMailboxes(listed);
        QCOMPARE(map.inbox, QString("INBOX"));
        QCOMPARE(map.sent, QString("Sent"));
        QCOMPARE(map.archive, QString("Archive"));
        QCOMPARE(map.trash, QString("Trash"));
        QCOMPARE(map.junk, QString("Junk"));

        // The server lists the Polish name in modified UTF-7; the matcher decodes it to match
        // and answers the raw name, which later commands must send back.
        QVERIFY(std::any_of(listed.begin(), listed.end(),
                            [](const IMAPMailbox &m) { return m.name == "Wys&AUI-ane"; }));
        QCOMPARE(FolderMap::findFolder(noFlag, {QStringLiteral("wysłane")}, listed),
                 QString("Wys&AUI-ane"));
        // Found through the part after the last delimiter, while the answer is the full path that
        // IMAP commands need.
        QCOMPARE(FolderMap::findFolder(noFlag, {"archiwum"}, listed), QString("Projekty/Archiwum"));
        // The same listing is searched twice with the names swapped: the first name in the list
        // that matches wins, whatever order the server used.
        QCOMPARE(FolderMap::findFolder(noFlag, {"sent items", "sent"}, listed), QString("Sent Items"));
        QCOMPARE(FolderMap::findFolder(noFlag, {"sent", "sent items"}, listed), QString("Sent"));

        // The same listing without its special-use flags falls back to the name lists.
        QList<IMAPMailbox> plain = listed;
        // The two attributes kept tell whether a folder can be used at all; they are not
        // special-use flags and have to go on counting.
        for (IMAPMailbox &m : plain)
            m.attributes.removeIf([](const QString &a) { return a != "\\noselect" && a != "\\nonexistent"; });
        const FolderMap byName = FolderMap::fromMailboxes(plain);
        // "Sent" still wins over "Wysłane" and "Sent Items", now by its place in the name list.
        QCOMPARE(byName.sent, QString("Sent"));
        QCOMPARE(byName.archive, QString("Archive"));
        QCOMPARE(byName.trash, QString("Trash"));
        QCOMPARE(byName.junk, QString("Junk"));
    }

    void summariesFromRealFetch()
    {
        const Dovecot::User user = dovecot.freshUser();
        QVERIFY(!user.name.isEmpty());
        // The order of saving fixes the UIDs: this mail gets 1, the newsletter 2 and the code 3.
        // The flag command and the indexes below depend on it.
        QVERIFY(dovecot.save(user.name, "INBOX", message({}, "=?UTF-8?Q?Dzie=C5=84_dobry?=")));
        QVERIFY(dovecot.save(user.name, "INBOX",
                             message("List-Unsubscribe: <https://news.example.pl/u?id=1>\r\n"
                                     "List-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n"
                                     "Content-Type: multipart/mixed; boundary=\"zz\"\r\n",
                                     "Weekly news")));
        QVERIFY(dovecot.save(user.name, "INBOX", message({}, "Your verification code is 482913")));
        QVERIFY(dovecot.save(user.name, "Sent", message({}, "Your verification code is 482913")));
        // Starts at -1 so that a command that never reports an exit status is not taken for
        // success. The && makes sure it is read only after the call has set it.
        int flagged = -1;
        QVERIFY(dovecot.doveadm({"flags", "add", "-u", user.name, "\\Seen \\Flagged", "mailbox",
                                 "INBOX", "uid", "1"}, {}, &flagged) == QByteArray() && flagged == 0);

        auto client = signIn(user);
        const QList<MessageSummary> inbox = summaries(*client, "INBOX", MailboxKind::inbox);
        QCOMPARE(inbox.size(), 3);
        // Asked of the server by another route than the client, so a UIDVALIDITY misread in
        // select() would show.
        const quint32 uidValidity = quint32(dovecot.status(user.name, "INBOX", "uidvalidity"));
        QVERIFY(uidValidity != 0);
        for (const MessageSummary &s : inbox) {
            QCOMPARE(s.uidValidity, uidValidity);
            QCOMPARE(s.id(), MessageSummary::key(account, "INBOX", uidValidity, s.uid));
            QCOMPARE(s.from->name, QString("Zośka"));
            QCOMPARE(s.to.value(0).email, QString("me@example.org"));
            QVERIFY(s.size > 0);
            // INTERNALDATE (the delivery time), not the Date header.
            QVERIFY(s.date.secsTo(QDateTime::currentDateTimeUtc()) < 3600);
        }
        QCOMPARE(inbox[0].subject, QString("Dzień dobry"));
        QVERIFY(inbox[0].isSeen && inbox[0].isFlagged && !inbox[0].isAnswered);
        QCOMPARE(inbox[0].isBulk, false);
        QCOMPARE(inbox[1].isBulk, true);
        QCOMPARE(inbox[1].oneClickUnsubscribe, true);
        QCOMPARE(inbox[1].hasAttachments, true);
        QCOMPARE(inbox[1].listUnsubscribe, QString("<https://news.example.pl/u?id=1>"));
        QVERIFY(!inbox[1].isSeen);
        // The copy in Sent has the same subject but yields no code below, as only the inbox is
        // searched for one.
        QCOMPARE(inbox[2].signInCode, QString("482913"));

        const QList<MessageSummary> sent = summaries(*client, "Sent", MailboxKind::sent);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].signInCode, std::nullopt);
        QCOMPARE(sent[0].correspondent()->email, QString("me@example.org"));
    }
};

QTEST_GUILESS_MAIN(SummaryDovecotTest)
#include "SummaryDovecotTest.moc"
