// What one batch of new mail turns into: a copied code, a toast, an alert and its route.
#include "alerts/AnnouncePlan.h"

#include <QTest>

using namespace solvane;

// Runs AnnouncePlan::decide over data tables. In decide(), a row is a batch of messages plus the
// settings in force, followed by the copied code, toast, alert and route it should give; a
// recording lambda takes the place of the clipboard. In alertFields(), a row shapes a single
// message, and the text fields of the resulting alert are checked. Clock, account and sender rules
// are fixed values at the top, so the outcome depends on the row alone and not on when the test
// runs.
Q_DECLARE_METATYPE(QList<solvane::MessageSummary>)
Q_DECLARE_METATYPE(std::optional<solvane::MailAddress>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QDateTime now(QDate(2025, 6, 2), QTime(9, 0), Qt::UTC);
const QUuid accountID = QUuid::fromString(QStringLiteral("{6f9619ff-8b86-d011-b42d-00cf4fc964ff}"));

// One inbox message `age` seconds old; "vip@" senders are important by the rules below,
// "news@" senders are not.
MessageSummary message(quint32 uid, const QString &from, qint64 age,
                       std::optional<QString> code = std::nullopt)
{
    MessageSummary m;
    m.accountID = accountID;
    m.folder = QStringLiteral("INBOX");
    // The alert id is built from account, folder, this value and the UID, so decide() repeats the
    // same INBOX and 3 when it computes the expected key.
    m.uidValidity = 3;
    m.uid = uid;
    m.from = MailAddress{QStringLiteral("Ana Lima"), from};
    m.subject = QStringLiteral("Subject %1").arg(uid);
    // With the clock at 09:00, an age of 900 gives 08:45:00 and 899 gives 08:45:01, the two sides
    // of the copy limit.
    m.date = now.addSecs(-age);
    m.signInCode = std::move(code);
    return m;
}

const QString vip = QStringLiteral("vip@example.org");
const QString news = QStringLiteral("news@example.org");
const std::optional<QString> code = QStringLiteral("123456");

SenderRules rules()
{
    return {{vip, MailCategory::important}, {news, MailCategory::promotions}};
}

} // namespace

class TestAnnouncePlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows stream their values in the order the columns are added, so a new column needs a value
    // at the same position in every row. The first eight columns are input, the last six the
    // expected result.
    void decide_data()
    {
        QTest::addColumn<QList<MessageSummary>>("messages");
        QTest::addColumn<bool>("smartInbox");
        QTest::addColumn<bool>("copyCodes");
        QTest::addColumn<bool>("notchAlerts");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("sibling");
        QTest::addColumn<bool>("clipboardTakes");
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<QString>("toast");
        // Where this is 0, decide() returns before it compares codeCopied and more, so those two
        // are only fillers in such a row.
        QTest::addColumn<int>("alertUID");   // 0: no alert
        QTest::addColumn<bool>("codeCopied");
        QTest::addColumn<int>("more");
        QTest::addColumn<int>("route");

        const int none = int(AnnouncePlan::Route::none), notch = int(AnnouncePlan::Route::notch),
                  sibling = int(AnnouncePlan::Route::sibling);
        const QStringList nothing, theCode{QStringLiteral("123456")};
        const QList three{message(1, vip, 10), message(2, vip, 60, code), message(3, vip, 300)};

        // The batch arrives as UIDs 3, 1, 2, aged 300, 10 and 60 seconds. UID 1 is the newest, but
        // UID 2 carries the code and gets the alert; more counts the others, 3 - 1 = 2.
        QTest::newRow("code preferred over a newer message")
            << QList{three[2], three[0], three[1]} << true << true << true << false << false << false << true
            << theCode << QString() << 2 << true << 2 << notch;
        // The importance filter comes before the search for a code: the first message has a fresh
        // one, yet the copier is not called.
        QTest::newRow("smart inbox: nothing important, not even a copy")
            << QList{message(1, news, 10, code), message(2, news, 20)} << true << true << true << false << false
            << false << true << nothing << QString() << 0 << false << 0 << none;
        QTest::newRow("smart inbox off: every pile counts, newest first")
            << QList{message(1, news, 30), message(2, news, 20)} << false << true << true << false << false
            << false << true << nothing << QString() << 2 << false << 1 << notch;
        QTest::newRow("smart inbox keeps only the important")
            << QList{message(1, news, 10), message(2, vip, 20), message(3, news, 5, code)} << true << true
            << true << false << false << false << true << nothing << QString() << 2 << false << 0 << notch;
        QTest::newRow("code 899 s old is copied")
            << QList{message(1, vip, 899, code)} << true << true << true << false << false << false << true
            << theCode << QString() << 1 << true << 0 << notch;
        // The limit is exclusive, so at 900 s the code is already too old to copy. The message
        // still raises its alert, with codeCopied false.
        QTest::newRow("code 900 s old is carried, not copied")
            << QList{message(1, vip, 900, code)} << true << true << true << false << false << false << true
            << nothing << QString() << 1 << false << 0 << notch;
        QTest::newRow("copying codes turned off")
            << QList{message(1, vip, 5, code)} << true << false << true << false << false << false << true
            << nothing << QString() << 1 << false << 0 << notch;
        QTest::newRow("focused: a toast for the copied code, no alert")
            << QList{message(1, vip, 5, code)} << true << true << true << true << false << false << true
            << theCode << QStringLiteral("Copied 123 456") << 0 << false << 0 << none;
        QTest::newRow("focused, nothing copied: nothing")
            << QList{message(1, vip, 5)} << true << true << true << true << false << false << true
            << nothing << QString() << 0 << false << 0 << none;
        // The copied list is filled although the clipboard refuses, because the lambda records a
        // code before it answers. Only the toast depends on that answer.
        QTest::newRow("focused, clipboard refused: no claim of a copy")
            << QList{message(1, vip, 5, code)} << true << true << true << true << false << false << false
            << theCode << QString() << 0 << false << 0 << none;
        QTest::newRow("unfocused, clipboard refused: alert says not copied")
            << QList{message(1, vip, 5, code)} << true << true << true << false << false << false << false
            << theCode << QString() << 1 << false << 0 << notch;
        // force overrides both the focused window and notchAlerts being off, and the alert then
        // reports the copy in place of a toast.
        QTest::newRow("preview while focused: alert, no toast")
            << QList{message(1, vip, 5, code)} << true << true << false << true << true << false << true
            << theCode << QString() << 1 << true << 0 << notch;
        QTest::newRow("alerts off: the code is still copied")
            << QList{message(1, vip, 5, code)} << true << true << false << false << false << false << true
            << theCode << QString() << 0 << false << 0 << none;
        // force does not bypass the smart inbox, so even a preview needs a message that passes the
        // filter.
        QTest::newRow("preview with the smart inbox on and an unimportant message")
            << QList{message(1, news, 5)} << true << true << true << false << true << false << true
            << nothing << QString() << 0 << false << 0 << none;
        QTest::newRow("sibling app takes the alert")
            << QList{message(1, vip, 5)} << true << true << true << false << false << true << true
            << nothing << QString() << 1 << false << 0 << sibling;
        // Both are 50 s old, so ordering by date has to be stable: UID 4 came first and keeps the
        // alert.
        QTest::newRow("equal dates keep their incoming order")
            << QList{message(4, vip, 50), message(5, vip, 50)} << true << true << true << false << false
            << false << true << nothing << QString() << 4 << false << 1 << notch;
        QTest::newRow("empty batch") << QList<MessageSummary>{} << true << true << true << false << true
                                     << false << true << nothing << QString() << 0 << false << 0 << none;
    }
    void decide()
    {
        QFETCH(QList<MessageSummary>, messages);
        QFETCH(bool, clipboardTakes);
        QFETCH(int, alertUID);
        AnnounceInput input;
        input.messages = messages;
        QFETCH(bool, smartInbox);
        QFETCH(bool, copyCodes);
        QFETCH(bool, notchAlerts);
        QFETCH(bool, focused);
        QFETCH(bool, force);
        QFETCH(bool, sibling);
        input.smartInbox = smartInbox;
        input.copyCodes = copyCodes;
        input.notchAlerts = notchAlerts;
        input.windowFocused = focused;
        input.force = force;
        input.siblingPresent = sibling;
        input.senderRules = rules();
        input.now = now;
        QStringList copied;
        // Notes each code offered, then answers with the row's clipboardTakes. Because the whole
        // list is compared, a second offer of the same code would fail the row as well.
        const AnnouncePlan plan = AnnouncePlan::decide(input, [&](const QString &c) {
            copied << c;
            return clipboardTakes;
        });
        QTEST(copied, "copied");
        QTEST(plan.toast.value_or(QString()), "toast");
        QTEST(int(plan.route), "route");
        QCOMPARE(plan.alert.has_value(), alertUID != 0);
        if (!plan.alert)
            return;
        QCOMPARE(plan.alert->id, MessageSummary::key(accountID, QStringLiteral("INBOX"), 3, alertUID));
        QTEST(plan.alert->codeCopied, "codeCopied");
        QTEST(plan.alert->more, "more");
    }

    void alertFields_data()
    {
        QTest::addColumn<std::optional<MailAddress>>("from");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<std::optional<QString>>("snippet");
        QTest::addColumn<bool>("accountKnown");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("senderEmail");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("shownSubject");
        QTest::addColumn<QString>("shownSnippet");
        QTest::addColumn<QString>("inbox");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("canArchive");

        // A bare std::nullopt would not have the column's type, so rows without a snippet stream
        // this typed empty value.
        const std::optional<QString> noSnippet;
        // Only the first word of the name is shown, but the initials use both words. The subject
        // loses its outer blanks and newline, while the snippet passes through unchanged.
        QTest::newRow("two-word name: its first word")
            << std::optional(MailAddress{QStringLiteral("Ana Lima"), QStringLiteral("ana@x.org")})
            << QStringLiteral("  Your code \n") << std::optional<QString>(QStringLiteral("Use it / now"))
            << true << "Ana" << "ana@x.org" << "AL" << "Your code" << "Use it / now" << "Work"
            << "fastmail" << true;
        // Without a name the whole address becomes the sender, and the initials come from the
        // parts around the dot: bob and ray give BR.
        QTest::newRow("empty name: the bare address")
            << std::optional(MailAddress{QString(), QStringLiteral("bob.ray@x.org")})
            << QStringLiteral("Hi") << noSnippet << true << "bob.ray@x.org" << "bob.ray@x.org"
            << "BR" << "Hi" << "" << "Work" << "fastmail" << true;
        // Whitespace alone counts as no subject. The alert is still raised, with an empty inbox,
        // the provider "other" and no archiving in place of the account's values.
        QTest::newRow("no sender, blank subject, account gone")
            << std::optional<MailAddress>() << QStringLiteral(" \n\t ") << noSnippet << false
            << "Unknown sender" << "" << "?" << "(no subject)" << "" << "" << "other" << false;
    }
    void alertFields()
    {
        QFETCH(std::optional<MailAddress>, from);
        QFETCH(QString, subject);
        QFETCH(std::optional<QString>, snippet);
        QFETCH(bool, accountKnown);
        MessageSummary m = message(7, vip, 5);
        m.from = from;
        m.subject = subject;
        m.snippet = snippet;
        AnnounceInput input;
        input.messages = {m};
        // No sender rules are given here and one row has no sender at all, so the alert must not
        // hinge on the sender being important.
        input.smartInbox = false;
        input.now = now;
        // A default-constructed AlertAccount is the answer for an unknown account. Since the id is
        // compared too, asking for the wrong account would fail the inbox column.
        input.account = [&](const QUuid &id) {
            if (!accountKnown || id != accountID)
                return AlertAccount{};
            return AlertAccount{QStringLiteral("Work"), QStringLiteral("fastmail"), true};
        };
        const AnnouncePlan plan = AnnouncePlan::decide(input, {});
        QVERIFY(plan.alert);
        QCOMPARE(plan.alert->version, 1);
        QTEST(plan.alert->sender, "sender");
        QTEST(plan.alert->senderEmail, "senderEmail");
        QTEST(plan.alert->initials, "initials");
        QTEST(plan.alert->subject, "shownSubject");
        QTEST(plan.alert->snippet, "shownSnippet");
        QTEST(plan.alert->inbox, "inbox");
        QTEST(plan.alert->provider, "provider");
        QTEST(plan.alert->canArchive, "canArchive");
        QVERIFY(!plan.alert->code);
    }
};

QTEST_GUILESS_MAIN(TestAnnouncePlan)
#include "tst_AnnouncePlan.moc"
