/*
 * Checks the built-in demo mailbox against fixed tables of accounts, uids, ages and texts.
 * initTestCase builds the data once at a set moment, and the other tests read that shared copy
 * without changing it, by account position or by a uid that is unique across the accounts. Some
 * tests also run the app's own code-finding and unsubscribe parsing over the messages, so the
 * stored marks cannot drift from what those would say. The last test relies on the earlier ones
 * having run against the same temporary home, which must still be empty.
 */
#include "store/DemoData.h"

#include "model/SmartInbox.h"
#include "model/UnsubscribeMethod.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;

namespace {

// A fixed moment makes the message ages exact to the second, whenever the test runs. UTC keeps
// daylight saving changes out of the day counts.
const QDateTime loadMoment = QDateTime(QDate(2025, 3, 14), QTime(9, 30), Qt::UTC);

// Keeps the order of the list, so comparing the result checks how messages are sorted as well as
// which ones are there.
QList<quint32> uids(const QList<MessageSummary> &list)
{
    QList<quint32> out;
    for (const MessageSummary &m : list)
        out << m.uid;
    return out;
}

// Both ends are included: range(128, 130) gives 128, 129, 130. A first above last gives an empty
// list.
QList<quint32> range(quint32 first, quint32 last)
{
    QList<quint32> out;
    for (quint32 u = first; u <= last; ++u)
        out << u;
    return out;
}

} // namespace

class DemoDataTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void accountsInOrder();
    void listsPerAccount_data();
    void listsPerAccount();
    void messageFields_data();
    void messageFields();
    void commonFields();
    void signInCodesAreTheFindersAnswers();
    void unsubscribeMarks();
    void junkIsBulkWithoutCode();
    void messageKey();
    void newIdentitiesEveryBuild();
    void openedMessages();
    void buildingTouchesNoFile();

private:
    QTemporaryDir home;
    // Empty until initTestCase fills it. References from byUID point into it, so it must not be
    // rebuilt while one is in use.
    DemoData data;
    const MessageSummary &byUID(quint32 uid) const;
};

// The environment is set before the build, so a file written under these paths would land in home,
// where the last test looks for it.
void DemoDataTest::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    data = DemoData::build(loadMoment);
}

// Walks the folders of all accounts and returns the first match, which is enough because the demo
// gives no uid twice. In real mail a uid is unique only within its folder.
const MessageSummary &DemoDataTest::byUID(quint32 uid) const
{
    for (const MailCache::FolderSnapshot &s : data.snapshots)
        for (const QList<MessageSummary> &list : s.messages)
            for (const MessageSummary &m : list)
                if (m.uid == uid)
                    return m;
    // Ends the whole run, not just the current test; a reference has to be returned and there is
    // no message to refer to.
    qFatal("no demo message %u", uid);
}

void DemoDataTest::accountsInOrder()
{
    using ID = Provider::ID;
    const QList<ID> providers = {ID::gmail, ID::gmail, ID::gmail, ID::zoho, ID::icloud, ID::onet};
    // The sizes are compared first because the loop below indexes six accounts, and a failed
    // QCOMPARE leaves the function before that.
    QCOMPARE(data.accounts.size(), 6);
    QCOMPARE(data.snapshots.size(), 6);
    QSet<QString> addresses;
    for (int i = 0; i < 6; ++i) {
        const Account &a = data.accounts[i];
        QCOMPARE(a.provider, providers[i]);
        QCOMPARE(a.username, a.email);
        QVERIFY(!a.senderName.isEmpty());
        // One person owns the six accounts, so the sender name is the same throughout.
        QCOMPARE(a.senderName, data.accounts[0].senderName);
        // Only the third account has a nickname; for the others the field must be unset, not an
        // empty string.
        QCOMPARE(a.nickname, i == 2 ? std::optional<QString>(QStringLiteral("Shop")) : std::nullopt);
        QVERIFY(!a.signature && !a.handSignature);
        // Expected values come from the provider's preset and not from literals, so the demo
        // accounts have to follow when a preset changes.
        QCOMPARE(a.savesSentMail, Provider::preset(a.provider).savesSentMail);
        const Provider::Servers servers = Provider::preset(a.provider).servers(a.email);
        QCOMPARE(a.imap, servers.imap);
        QCOMPARE(a.smtp, servers.smtp);
        QVERIFY(data.snapshots.contains(a.id));
        addresses.insert(a.email);
        // Every address but the studio's lies on a domain its preset recognises.
        const std::optional<Provider> detected = Provider::detect(a.email);
        // The fourth account uses a domain of its own, so its provider cannot be told from the
        // address. The next check takes the first label of the domain, the part before the first
        // dot, and wants a hyphen in it.
        if (i == 3) {
            QVERIFY(!detected);
            QVERIFY(addressDomain(a.email).section(QLatin1Char('.'), 0, 0).contains(QLatin1Char('-')));
        } else {
            QVERIFY(detected);
            QCOMPARE(detected->id, a.provider);
        }
    }
    QCOMPARE(addresses.size(), 6);
    // The first and third accounts share a domain, so telling accounts apart by domain would not
    // work.
    QCOMPARE(addressDomain(data.accounts[0].email), addressDomain(data.accounts[2].email));
}

// The letters name the accounts at positions 0 to 5. Junk exists in two of them: uids 133 and 134
// in the first, 135 in the third.
void DemoDataTest::listsPerAccount_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QList<quint32>>("inbox");
    QTest::addColumn<QList<quint32>>("junk");
    QTest::newRow("A") << 0 << range(128, 130) << range(133, 134);
    QTest::newRow("B") << 1 << range(101, 111) << QList<quint32>{};
    QTest::newRow("C") << 2 << range(112, 123) << QList<quint32>{135};
    QTest::newRow("D") << 3 << range(125, 127) << QList<quint32>{};
    QTest::newRow("E") << 4 << QList<quint32>{124} << QList<quint32>{};
    QTest::newRow("F") << 5 << range(131, 132) << QList<quint32>{};
}

void DemoDataTest::listsPerAccount()
{
    QFETCH(int, account);
    QFETCH(QList<quint32>, inbox);
    QFETCH(QList<quint32>, junk);
    const Account &a = data.accounts[account];
    const MailCache::FolderSnapshot &s = data.snapshots[a.id];
    // Checking the keys shows that the empty Sent folder is really present. Reading a missing key
    // from this const map would also give an empty list, so the isEmpty check below could not tell
    // the two apart.
    QCOMPARE(s.messages.keys(), (QList<MailboxKind>{MailboxKind::inbox, MailboxKind::sent, MailboxKind::junk}));
    QCOMPARE(uids(s.messages[MailboxKind::inbox]), inbox);
    QCOMPARE(uids(s.messages[MailboxKind::junk]), junk);
    QVERIFY(s.messages[MailboxKind::sent].isEmpty());
    QVERIFY(s.folders);
    QCOMPARE(s.folders->inbox, QStringLiteral("INBOX"));
    QCOMPARE(s.folders->sent, QStringLiteral("Sent"));
    QCOMPARE(s.folders->archive, QStringLiteral("Archive"));
    QCOMPARE(s.folders->trash, QStringLiteral("Trash"));
    QCOMPARE(s.folders->junk, QStringLiteral("Spam"));
    for (const QList<MessageSummary> &list : s.messages)
        for (const MessageSummary &m : list)
            QCOMPARE(m.accountID, a.id);
}

// A sample of the messages, with ages in seconds before loadMoment. Uid 101 at 7800 is 2 h 10 min
// old, so it is dated 07:20; uid 112 at 120 is dated 09:28.
void DemoDataTest::messageFields_data()
{
    QTest::addColumn<quint32>("uid");
    QTest::addColumn<qint64>("age");
    QTest::addColumn<bool>("seen");
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<bool>("attachments");
    // The u suffix and the qint64 casts are needed because QtTest wants a value of exactly the
    // column's type.
    QTest::newRow("101") << 101u << qint64(7800) << false << false << false;
    QTest::newRow("103") << 103u << qint64(6 * 86400) << false << false << false;
    QTest::newRow("104") << 104u << qint64(13 * 86400) << false << false << false;
    QTest::newRow("105") << 105u << qint64(20 * 86400) << true << false << false;
    QTest::newRow("111") << 111u << qint64(11 * 86400) << false << false << false;
    QTest::newRow("112") << 112u << qint64(120) << false << false << false;
    QTest::newRow("113") << 113u << qint64(14400) << true << false << false;
    QTest::newRow("115") << 115u << qint64(97200) << true << false << false;
    QTest::newRow("120") << 120u << qint64(14 * 86400) << false << false << false;
    QTest::newRow("121") << 121u << qint64(4 * 86400) << false << false << false;
    QTest::newRow("123") << 123u << qint64(14 * 86400) << true << false << false;
    QTest::newRow("125") << 125u << qint64(720) << false << true << true;
    QTest::newRow("130") << 130u << qint64(108000) << true << false << true;
    QTest::newRow("132") << 132u << qint64(72000) << true << false << false;
    QTest::newRow("135") << 135u << qint64(180000) << false << false << false;
}

void DemoDataTest::messageFields()
{
    QFETCH(quint32, uid);
    QFETCH(qint64, age);
    QFETCH(bool, seen);
    QFETCH(bool, flagged);
    QFETCH(bool, attachments);
    const MessageSummary &m = byUID(uid);
    // Positive for a date before loadMoment, so a message dated in the future would show up as a
    // negative age.
    QCOMPARE(m.date.secsTo(loadMoment), age);
    QCOMPARE(m.isSeen, seen);
    QCOMPARE(m.isFlagged, flagged);
    QCOMPARE(m.hasAttachments, attachments);
}

void DemoDataTest::commonFields()
{
    int count = 0;
    QSet<QString> keys;
    for (const Account &a : data.accounts) {
        for (const QList<MessageSummary> &list : data.snapshots[a.id].messages) {
            for (const MessageSummary &m : list) {
                ++count;
                keys.insert(m.id());
                // In the demo the uid alone tells junk from inbox: 133 to 135 are junk, those
                // below are inbox.
                const bool junk = m.uid >= 133;
                QCOMPARE(m.kind, junk ? MailboxKind::junk : MailboxKind::inbox);
                QCOMPARE(m.folder, junk ? QStringLiteral("Spam") : QStringLiteral("INBOX"));
                QCOMPARE(m.uidValidity, 1u);
                QCOMPARE(m.size, 4000);
                QCOMPARE(m.messageID, QStringLiteral("demo-%1@example.com").arg(m.uid));
                QVERIFY(m.from && m.from->name && !m.from->email.isEmpty());
                // Each message is addressed to the owner of the account it lies in, and to nobody
                // else.
                QCOMPARE(m.to, (QList<MailAddress>{MailAddress{a.senderName, a.email}}));
                QVERIFY(m.cc.isEmpty() && m.replyTo.isEmpty() && m.references.isEmpty());
                QVERIFY(!m.inReplyTo);
                QVERIFY(!m.isAnswered);
                QVERIFY(m.snippet && !m.snippet->isEmpty());
            }
        }
    }
    // The uids run from 101 to 135 without a gap, which makes 35. As many distinct keys means that
    // no two messages share an id().
    QCOMPARE(count, 35);
    QCOMPARE(keys.size(), 35);
    // The texts that recur keep one value: the studio's name, the user's and colleague's names.
    const QString given = data.accounts[0].senderName.section(QLatin1Char(' '), 0, 0);
    QVERIFY(byUID(125).snippet->startsWith(QStringLiteral("Hi ") + given + QStringLiteral(", attached")));
    QVERIFY(byUID(125).snippet->endsWith(QStringLiteral("agreed on…")));
    QCOMPARE(byUID(129).subject, given + QStringLiteral(", you were mentioned in Solvane · Inbox"));
    // The last line of the canned message is its sign-off, and the mention mail must open with
    // that same name.
    const QString shortName = DemoData::demoAttachmentMessage().text->section(QLatin1Char('\n'), -1);
    QVERIFY(byUID(129).snippet->startsWith(shortName + QStringLiteral(": “Love the paper card")));
    QCOMPARE(byUID(132).snippet,
             QStringLiteral("Paczkomat KRA12M, kod odbioru 356 204. Masz czas do czwartku."));
    QVERIFY(byUID(114).subject.startsWith(QStringLiteral("Order #1042 placed by ")));
    QCOMPARE(byUID(103).from, byUID(101).from);
    QCOMPARE(byUID(121).from, byUID(113).from);
}

void DemoDataTest::signInCodesAreTheFindersAnswers()
{
    QMap<quint32, QString> found;
    for (const MailCache::FolderSnapshot &s : data.snapshots) {
        for (const MessageSummary &m : s.messages[MailboxKind::inbox]) {
            // The stored code has to equal what the finder says for this subject and snippet,
            // including the case where both are unset. A change to the finder that alters an
            // answer therefore fails here.
            QCOMPARE(m.signInCode, extractSignInCode(m.subject, m.snippet));
            if (m.signInCode)
                found.insert(m.uid, *m.signInCode);
        }
    }
    // The verification mail and the parcel pickup code; nothing else reads as a code.
    QCOMPARE(found, (QMap<quint32, QString>{{112, QStringLiteral("705168")},
                                             {132, QStringLiteral("356204")}}));
}

void DemoDataTest::unsubscribeMarks()
{
    for (const MailCache::FolderSnapshot &s : data.snapshots) {
        for (const MessageSummary &m : s.messages[MailboxKind::inbox]) {
            // Holds for 19 of the 32 inbox messages: 101, 103 to 111, 113, and 116 to 123.
            const bool listed = (m.uid >= 103 && m.uid <= 111) || (m.uid >= 113 && m.uid <= 123 && m.uid != 114 && m.uid != 115)
                || m.uid == 101;
            QCOMPARE(m.listUnsubscribe.has_value(), listed);
            // The mark is set to false for personal mail, not left unset, so a demo message does
            // not count as undecided.
            QCOMPARE(m.isBulk, std::optional<bool>(listed));
            // Uids 116 to 120 carry an unsubscribe header but no one-click mark, which leaves 14
            // messages with it.
            const bool oneClick = listed && !(m.uid >= 116 && m.uid <= 120);
            QCOMPARE(m.oneClickUnsubscribe, std::optional<bool>(oneClick));
        }
    }
    // A mailto link first, an https page second: still one-click.
    QVERIFY(byUID(106).listUnsubscribe->startsWith(QStringLiteral("<mailto:")));
    QVERIFY(*byUID(106).oneClickUnsubscribe);
    QVERIFY(byUID(116).listUnsubscribe->endsWith(QStringLiteral("?subject=unsubscribe>")));
    // What the unsubscribe model reads out of them.
    const auto medium = UnsubscribeMethod::fromHeader(byUID(106).listUnsubscribe, true);
    QVERIFY(medium && medium->mailto && medium->webURL);
    // This header yields a mail address and no web link, so unsubscribing means sending a mail.
    // Its subject must come out of the query part of the mailto link.
    const auto allegro = UnsubscribeMethod::fromHeader(byUID(116).listUnsubscribe, false);
    QVERIFY(allegro && allegro->mailto && !allegro->oneClickURL && !allegro->webURL);
    QCOMPARE(allegro->mailto->subject, QStringLiteral("unsubscribe"));
}

// Junk differs from the newsletters in the inbox: it is bulk as well, but has no unsubscribe
// header and so no one-click mark, which is set to false and not left unset.
void DemoDataTest::junkIsBulkWithoutCode()
{
    for (quint32 uid = 133; uid <= 135; ++uid) {
        const MessageSummary &m = byUID(uid);
        QCOMPARE(m.isBulk, std::optional<bool>(true));
        QVERIFY(!m.signInCode);
        QVERIFY(!m.listUnsubscribe);
        QCOMPARE(m.oneClickUnsubscribe, std::optional<bool>(false));
        QVERIFY(!m.isSeen);
    }
    QVERIFY(byUID(135).from->email.endsWith(QStringLiteral("@example.com")));
}

void DemoDataTest::messageKey()
{
    const QUuid b = data.accounts[1].id;
    // The key joins the account's id in upper case, the folder, the uidValidity and the uid with
    // bars. Uid 101 lies in the second account, hence index 1.
    QCOMPARE(byUID(101).id(), b.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("|INBOX|1|101"));
}

// Account ids are made afresh by each build while the addresses stay, so an id kept from one build
// finds nothing in the next.
void DemoDataTest::newIdentitiesEveryBuild()
{
    const DemoData again = DemoData::build(loadMoment.addSecs(60));
    for (int i = 0; i < 6; ++i) {
        QVERIFY(again.accounts[i].id != data.accounts[i].id);
        QCOMPARE(again.accounts[i].email, data.accounts[i].email);
    }
}

void DemoDataTest::openedMessages()
{
    const ParsedMessage &canned = DemoData::demoAttachmentMessage();
    // Compares addresses: repeated calls give the same object, so its attachment ids stay stable
    // and the large data is not built again.
    QVERIFY(&canned == &DemoData::demoAttachmentMessage());
    QVERIFY(!canned.html);
    QCOMPARE(canned.text->split(QLatin1Char('\n')).size(), 11);
    // Together with the 11 pieces above this means ten line breaks. A trailing one would add an
    // empty last piece, and would also make the sign-off taken from the last line empty.
    QVERIFY(!canned.text->endsWith(QLatin1Char('\n')));
    QCOMPARE(canned.attachments.size(), 2);
    QCOMPARE(canned.attachments[0].filename, QStringLiteral("brand-refresh-final.zip"));
    QCOMPARE(canned.attachments[0].mimeType, QStringLiteral("application/zip"));
    QCOMPARE(canned.attachments[0].data.size(), 2'400'000);
    // As many zero bytes as there are bytes, so the content is blank filler of a realistic size.
    QCOMPARE(canned.attachments[0].data.count('\0'), 2'400'000);
    QCOMPARE(canned.attachments[1].filename, QStringLiteral("wordmark.pdf"));
    QCOMPARE(canned.attachments[1].mimeType, QStringLiteral("application/pdf"));
    QCOMPARE(canned.attachments[1].data.size(), 380'000);
    QVERIFY(canned.attachments[0].id != canned.attachments[1].id);
    for (const auto &a : canned.attachments)
        QVERIFY(!a.contentID && !a.isInline);

    for (quint32 uid : {125u, 130u}) {
        const ParsedMessage opened = DemoData::openedMessage(byUID(uid));
        QCOMPARE(opened.attachments.size(), 2);
        // The attachments carry the canned message's ids, so opening a message again does not give
        // its files new identities.
        QCOMPARE(opened.attachments[0].id, canned.attachments[0].id);
    }
    // With no message selected the canned one is returned too.
    QCOMPARE(DemoData::openedMessage(std::nullopt).attachments.size(), 2);

    const ParsedMessage hike = DemoData::openedMessage(byUID(128));
    QVERIFY(!hike.html && hike.attachments.isEmpty());
    // Other messages have no body of their own: the text is put together from the snippet, an
    // empty line and the sender's name.
    QCOMPARE(*hike.text, *byUID(128).snippet + QStringLiteral("\n\n") + *byUID(128).from->name);

    // A copy, so clearing fields here leaves the shared data as the other tests expect it.
    MessageSummary odd = byUID(128);
    odd.snippet.reset();
    odd.from = MailAddress{QStringLiteral("\n Name \r\n"), QStringLiteral("x@example.com")};
    // A missing snippet counts as empty text. Line breaks are stripped from both ends of the name
    // while its spaces stay: "\n Name \r\n" becomes " Name ".
    QCOMPARE(*DemoData::openedMessage(odd).text, QStringLiteral("\n\n Name "));
    odd.from.reset();
    // With neither snippet nor sender just the separator is left, and the text is still set.
    QCOMPARE(*DemoData::openedMessage(odd).text, QStringLiteral("\n\n"));
}

void DemoDataTest::buildingTouchesNoFile()
{
    DemoData::build(QDateTime::currentDateTimeUtc());
    DemoData::openedMessage(byUID(101));
    // QtTest runs the functions in the order they are declared, so this also covers the builds and
    // opened messages of the tests before it. Even an empty directory left under home would fail
    // the check.
    QVERIFY(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

QTEST_GUILESS_MAIN(DemoDataTest)
#include "tst_demodata.moc"
