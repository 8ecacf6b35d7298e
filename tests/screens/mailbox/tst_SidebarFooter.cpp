// The sidebar's status line and thin line: every template at its boundaries, and the text
// turning over at minute boundaries on a hand-turned clock.
#include "app/ModelFixture.h"
#include "screens/mailbox/SidebarFooterStatus.h"

#include <QTest>

using namespace solvane;
using namespace solvane::test;
using namespace std::chrono_literals;

using Inputs = SidebarFooterStatus::Inputs;
// Lets Inputs travel through a QtTest data column and QFETCH. The macro has to stand outside any
// namespace, hence the full name.
Q_DECLARE_METATYPE(solvane::SidebarFooterStatus::Inputs)

namespace {
// A fixed instant makes every age in the table exact, whatever the real time is.
const QDateTime now(QDate(2026, 1, 5), QTime(15, 4), Qt::UTC);

// Builds the inputs from an age in seconds instead of a date. An empty age leaves lastRefresh
// unset, which means never checked, and a negative one puts the refresh after now.
Inputs of(int accounts, int syncing, int problems, int unread, std::optional<qint64> refreshedSecondsAgo,
          int messages = 0, int seen = 0)
{
    Inputs in;
    in.accounts = accounts;
    in.syncing = syncing;
    in.problems = problems;
    in.unread = unread;
    if (refreshedSecondsAgo)
        in.lastRefresh = now.addSecs(-*refreshedSecondsAgo);
    in.messages = messages;
    in.seen = seen;
    return in;
}
} // namespace

class tst_SidebarFooter : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase() { usePrivateHome(home); }

    void statusText_data()
    {
        QTest::addColumn<Inputs>("in");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("line");
        // With no messages there is nothing to divide by, and the line counts as full.
        QTest::newRow("nothing at all") << of(0, 0, 0, 0, {}) << "Inbox zero" << 1.0;
        // While checking, the line is the share of accounts not being checked: (3 - 1) / 3 here,
        // and (3 - 2) / 3 in the next row.
        QTest::newRow("checking one of three") << of(3, 1, 0, 5, 30) << "Checking 1 inbox…" << 2.0 / 3;
        QTest::newRow("checking two of three") << of(3, 2, 0, 5, 30) << "Checking 2 inboxes…" << 1.0 / 3;
        QTest::newRow("checking wins over a problem") << of(2, 1, 1, 0, {}) << "Checking 1 inbox…" << 0.5;
        // Once nothing is syncing the line is seen over messages, 1 / 4 here, even when a problem
        // has taken over the text. The 7 unread and the age are not shown.
        QTest::newRow("one problem") << of(2, 0, 1, 7, 30, 4, 1) << "1 inbox needs attention" << 0.25;
        QTest::newRow("two problems") << of(2, 0, 2, 7, 30) << "2 inboxes need attention" << 1.0;
        QTest::newRow("one left, never checked") << of(1, 0, 0, 1, {}, 2, 1) << "1 left to read" << 0.5;
        QTest::newRow("12 left, 40 s ago") << of(1, 0, 0, 12, 40) << "12 left to read · just checked" << 1.0;
        QTest::newRow("59 s ago") << of(1, 0, 0, 12, 59) << "12 left to read · just checked" << 1.0;
        // Ages are cut down to whole minutes: 59 s is still "just checked", 60 s is 1 min, and 61
        // * 60 + 30 = 3690 s is 61 min.
        QTest::newRow("60 s ago") << of(1, 0, 0, 12, 60) << "12 left to read · 1 min ago" << 1.0;
        QTest::newRow("61 min ago") << of(1, 0, 0, 12, 61 * 60 + 30) << "12 left to read · 61 min ago" << 1.0;
        QTest::newRow("never hours") << of(1, 0, 0, 0, 90 * 60) << "Inbox zero · 90 min ago" << 1.0;
        // A refresh five minutes ahead of now must not give a negative age.
        QTest::newRow("refresh in the future") << of(1, 0, 0, 0, -300) << "Inbox zero · just checked" << 1.0;
        QTest::newRow("all read") << of(1, 0, 0, 0, {}, 3, 3) << "Inbox zero" << 1.0;
    }
    void statusText()
    {
        QFETCH(Inputs, in);
        QTEST(SidebarFooterStatus::statusText(in, now), "text");
        QFETCH(double, line);
        // qFuzzyCompare is relative, so an expected 0 would match nothing but an exact 0. No row
        // in this table expects 0.
        QVERIFY2(qFuzzyCompare(SidebarFooterStatus::lineValue(in), line),
                 qPrintable(QString::number(SidebarFooterStatus::lineValue(in))));
    }

    void minuteBoundaries_data()
    {
        QTest::addColumn<QTime>("instant");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("untilNext"); // ms
        // On the boundary itself the wait is a full minute, not 0, so a timer set from it does not
        // fire again within the same instant.
        QTest::newRow("on the minute") << QTime(15, 4) << QTime(15, 4) << 60000;
        // 59.5 s into the minute leaves 60000 - 59500 = 500 ms.
        QTest::newRow("within") << QTime(15, 4, 59, 500) << QTime(15, 4) << 500;
        QTest::newRow("just after") << QTime(15, 5, 0, 1) << QTime(15, 5) << 59999;
    }
    void minuteBoundaries()
    {
        QFETCH(QTime, instant);
        const QDateTime at(QDate(2026, 1, 5), instant, Qt::UTC);
        QTEST(SidebarFooterStatus::minuteStart(at).time(), "start");
        // QTEST needs the same type on both sides, so the millisecond count is cast to the
        // column's int.
        QTEST(int(SidebarFooterStatus::untilNextMinute(at).count()), "untilNext");
    }

    // The text is for the start of the current minute and turns over at each boundary on one
    // timer; a change of the store shows at once.
    void turnsOverEveryMinute()
    {
        ModelFixture f;
        f.clock->start = QDateTime(QDate(2026, 1, 5), QTime(15, 4, 20), Qt::UTC);
        const Account a = makeAccount(QStringLiteral("one@gmail.com"), Provider::ID::gmail);
        f.store->setAccounts({a});
        f.store->setLastRefresh(f.clock->now()); // 15:04:20
        SidebarFooterStatus footer;
        footer.setModel(f.model.get());
        // The text is worked out for 15:04:00, when the refresh at 15:04:20 still lies 20 s ahead,
        // so this goes through the future-refresh case.
        QCOMPARE(footer.text(), QStringLiteral("Inbox zero · just checked"));
        QCOMPARE(f.clock->waiting(), 1);
        f.clock->advance(40s); // 15:05:00: twenty seconds after the refresh
        QCOMPARE(footer.text(), QStringLiteral("Inbox zero · just checked"));
        f.clock->advance(60s); // 15:06:00
        // From 15:04:20 to 15:06:00 is 100 s, which is one whole minute.
        QCOMPARE(footer.text(), QStringLiteral("Inbox zero · 1 min ago"));
        f.clock->advance(59s); // 15:06:59, still the same minute
        // By the clock 159 s have passed, which would already read as 2 min. The text holds at 1
        // min because it is worked out for 15:06:00; at 15:07:00 the age is 160 s and it turns.
        QCOMPARE(footer.text(), QStringLiteral("Inbox zero · 1 min ago"));
        f.clock->advance(1s);
        QCOMPARE(footer.text(), QStringLiteral("Inbox zero · 2 min ago"));
        // Still one waiting timer after several turns: the footer must not pile up a new one at
        // each boundary.
        QCOMPARE(f.clock->waiting(), 1);
        f.store->insertSyncing(a.id);
        QCOMPARE(footer.text(), QStringLiteral("Checking 1 inbox…"));
        // The only account is being checked, so the line is (1 - 1) / 1 = 0.
        QCOMPARE(footer.lineValue(), 0.0);
        // Syncing has to end first, because checking wins over a problem and would hide the text
        // expected below.
        f.store->removeSyncing(a.id);
        f.store->setProblem(a.id, QStringLiteral("Timed out."));
        QCOMPARE(footer.text(), QStringLiteral("1 inbox needs attention"));
        QVERIFY(footer.danger());
    }

    // With the smart inbox on only the Important pile counts.
    void smartInboxCountsOnlyImportant()
    {
        ModelFixture f;
        const Account a = makeAccount(QStringLiteral("one@gmail.com"), Provider::ID::gmail);
        f.store->setAccounts({a});
        MessageSummary list = makeSummary(a, MailboxKind::inbox, 1, 1, QStringLiteral("news@list.example"));
        // The unsubscribe header marks this as list mail, so with the smart inbox on it is left
        // out of both the text and the line.
        list.listUnsubscribe = QStringLiteral("<https://list.example/u>");
        f.put(a, MailboxKind::inbox, {list});
        SidebarFooterStatus footer;
        footer.setModel(f.model.get());
        // The preference changes after the model is set, so the footer has to follow it by itself.
        // Switched off again, the one unread message counts: 0 seen of 1 gives a line of 0.
        f.preferences->setSmartInbox(true);
        QCOMPARE(footer.text(), QStringLiteral("Inbox zero"));
        QCOMPARE(footer.lineValue(), 1.0);
        f.preferences->setSmartInbox(false);
        QCOMPARE(footer.text(), QStringLiteral("1 left to read"));
        QCOMPARE(footer.lineValue(), 0.0);
    }
};

QTEST_MAIN(tst_SidebarFooter)
#include "tst_SidebarFooter.moc"
