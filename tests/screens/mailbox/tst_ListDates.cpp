/*
 * Checks how the mail list turns dates into text: the titles that head groups of messages, the
 * short label on a row, and the splitting of a message list into titled groups. The current time
 * is passed to the functions under test, so the results do not depend on the day the tests run.
 * The two table tests share their first three columns, and each date is expanded into one case per
 * locale. The last test feeds a whole list through DayGroups::group and compares titles and
 * message order.
 */
#include "screens/mailbox/DayGroups.h"
#include "screens/mailbox/MessageRowText.h"

#include <QTest>
#include <QTimeZone>

using namespace solvane;

// Day titles and row dates under three locales, in Berlin time, with a fixed "now": Wednesday
// 11 March 2026, 09:05 local time. The dates lie at the rules' boundaries; the expected names
// and patterns are ICU's for each locale.
class tst_ListDates : public QObject
{
    Q_OBJECT

    static QDateTime berlin(int y, int mo, int d, int h = 12, int mi = 0)
    {
        // The default hour is noon, which keeps a date given without a time well away from the
        // midnight where its day would change.
        return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Berlin"));
    }

    // Values are streamed into a row by position, so this must run before the caller adds its own
    // column: locale, now, date, then the expected text.
    static void addDates()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("date");
    }

private Q_SLOTS:
    void dayTitle_data();
    void dayTitle();
    void dateLabel_data();
    void dateLabel();
    void groupsAreConsecutiveRuns();
};

void tst_ListDates::dayTitle_data()
{
    addDates();
    QTest::addColumn<QString>("title");
    const QDateTime now = berlin(2026, 3, 11, 9, 5);
    // A second "now" just after New Year, so that dates from last year can lie less than a week
    // back.
    const QDateTime newYear = berlin(2026, 1, 2, 9, 5);
    struct Row { const char *name; QDateTime now; QDateTime date; QString en, de, pl; };
    // The day count goes by calendar days, not by hours passed. 4 March 23:59 is only 6 days and 9
    // hours before now, yet it counts as seven days ago and gets the month's name. The weekday
    // rule also comes before the year rule: 29 December 2025 seen from 2 January 2026 is "Monday",
    // while 26 December, seven days back, is "December 2025".
    const Row rows[] = {
        {"today, just now", now, now, "Today", "Today", "Today"},
        {"today at midnight", now, berlin(2026, 3, 11, 0, 0), "Today", "Today", "Today"},
        // 23:30 UTC on the 10th is already the 11th in Berlin.
        {"today by the zone", now,
         QDateTime(QDate(2026, 3, 10), QTime(23, 30), Qt::UTC), "Today", "Today", "Today"},
        {"yesterday late", now, berlin(2026, 3, 10, 23, 59), "Yesterday", "Yesterday",
         "Yesterday"},
        {"two days ago", now, berlin(2026, 3, 9, 0, 1), "Monday", "Montag", "poniedziałek"},
        {"six days ago", now, berlin(2026, 3, 5), "Thursday", "Donnerstag", "czwartek"},
        {"seven days ago", now, berlin(2026, 3, 4, 23, 59), "March", "März", "marzec"},
        {"tomorrow", now, berlin(2026, 3, 12, 8, 0), "Thursday", "Donnerstag", "czwartek"},
        {"earlier this year", now, berlin(2026, 1, 15), "January", "Januar", "styczeń"},
        {"same month last year", now, berlin(2025, 3, 20), "March 2025", "März 2025",
         "marzec 2025"},
        {"last year within the week", newYear, berlin(2025, 12, 29), "Monday", "Montag",
         "poniedziałek"},
        {"last year a week ago", newYear, berlin(2025, 12, 26), "December 2025",
         "Dezember 2025", "grudzień 2025"},
    };
    // Twelve dates in three locales make 36 cases. The locale goes into the case name, which keeps
    // the names distinct.
    for (const Row &row : rows) {
        QTest::addRow("en_US %s", row.name) << "en_US" << row.now << row.date << row.en;
        QTest::addRow("de_DE %s", row.name) << "de_DE" << row.now << row.date << row.de;
        QTest::addRow("pl_PL %s", row.name) << "pl_PL" << row.now << row.date << row.pl;
    }
}

void tst_ListDates::dayTitle()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, date);
    QFETCH(QString, title);
    // The zone is given explicitly, so the day boundaries are Berlin's and not those of the
    // machine running the test.
    const ListCalendar calendar(locale, "Europe/Berlin");
    QCOMPARE(DayGroups::dayTitle(date, now, calendar), title);
}

void tst_ListDates::dateLabel_data()
{
    addDates();
    QTest::addColumn<QString>("label");
    const QDateTime now = berlin(2026, 3, 11, 9, 5);
    const QDateTime newYear = berlin(2026, 1, 2, 9, 5);
    // The narrow no-break space that ICU puts before AM and PM in en_US. An ordinary space looks
    // the same in a failure message but would not compare equal.
    const QString nnbsp = QStringLiteral("\u202F");
    struct Row { const char *name; QDateTime now; QDateTime date; QString en, de, pl; };
    // A date less than seven calendar days back gets a time, an older one gets day and month, and
    // one from another year a two-digit year as well. 4 March 17:30 is 6 days and 15 hours before
    // now and already reads "Mar 4". A date ahead of now shows its time, even nine days ahead.
    const Row rows[] = {
        {"today", now, now, "9:05" + nnbsp + "AM", "09:05", "09:05"},
        {"six days ago", now, berlin(2026, 3, 5, 17, 30), "5:30" + nnbsp + "PM", "17:30",
         "17:30"},
        {"seven days ago", now, berlin(2026, 3, 4, 17, 30), "Mar 4", "4. März", "4 mar"},
        {"ahead of now", now, berlin(2026, 3, 20, 7, 0), "7:00" + nnbsp + "AM", "07:00",
         "07:00"},
        {"last year within the week", newYear, berlin(2025, 12, 29, 21, 0),
         "9:00" + nnbsp + "PM", "21:00", "21:00"},
        {"last year a week ago", newYear, berlin(2025, 12, 26, 21, 0), "Dec 26, 25",
         "26. Dez. 25", "26 gru 25"},
    };
    for (const Row &row : rows) {
        QTest::addRow("en_US %s", row.name) << "en_US" << row.now << row.date << row.en;
        QTest::addRow("de_DE %s", row.name) << "de_DE" << row.now << row.date << row.de;
        QTest::addRow("pl_PL %s", row.name) << "pl_PL" << row.now << row.date << row.pl;
    }
}

void tst_ListDates::dateLabel()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, date);
    QFETCH(QString, label);
    const ListCalendar calendar(locale, "Europe/Berlin");
    QCOMPARE(MessageRowText::dateLabel(date, now, calendar), label);
}

void tst_ListDates::groupsAreConsecutiveRuns()
{
    const ListCalendar calendar(QStringLiteral("en_US"), "Europe/Berlin");
    const QDateTime now = berlin(2026, 3, 11, 9, 5);
    auto at = [](quint32 uid, const QDateTime &date) {
        MessageSummary m;
        m.uid = uid;
        m.date = date;
        return m;
    };
    // Newest first, with one message out of order: "Today" comes back as a run of its own.
    const QList<MessageSummary> messages{
        at(1, now), at(2, berlin(2026, 3, 11, 1)), at(3, berlin(2026, 3, 10)),
        at(4, berlin(2025, 3, 2)), at(5, berlin(2026, 3, 1)), at(6, now)};
    // A new group starts where the title changes from one message to the next. Messages 1 and 2
    // share "Today", while 4 and 5 stay apart because the 2025 title carries its year.
    const QList<DayGroup> groups = DayGroups::group(messages, now, calendar);
    QStringList titles;
    QList<QList<quint32>> uids;
    for (const DayGroup &group : groups) {
        titles << group.title;
        QList<quint32> run;
        for (const MessageSummary &m : group.messages)
            run << m.uid;
        uids << run;
    }
    QCOMPARE(titles, QStringList({"Today", "Yesterday", "March 2025", "March", "Today"}));
    // The order inside and across the groups is that of the input; nothing is sorted.
    QCOMPARE(uids, (QList<QList<quint32>>{{1, 2}, {3}, {4}, {5}, {6}}));
    // An empty list gives no groups, not one group without messages.
    QVERIFY(DayGroups::group({}, now, calendar).isEmpty());
}

QTEST_GUILESS_MAIN(tst_ListDates)
#include "tst_ListDates.moc"
