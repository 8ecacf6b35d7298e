/*
 * Checks the inbox tabs: which ones appear and with what unread count, when the row turns compact,
 * and how each tab is marked and named. Messages come from the shared summary() fixture and are
 * sorted into categories by the sender rules held in the test class. Each _data function fills the
 * table for the slot of the same name, which runs once per row.
 */
#include "screens/mailbox/InboxTabRow.h"

#include "ListFixtures.h"

#include <QTest>

using namespace solvane;
using namespace solvane::testing;

Q_DECLARE_METATYPE(solvane::MailCategory)

// The senders are filed by rules, so each message's pile is known without the classifier.
class tst_InboxTabRow : public QObject
{
    Q_OBJECT

    const SenderRules rules{{"boss@work.example", MailCategory::important},
                            {"@shop.example", MailCategory::promotions},
                            {"bell@updates.example", MailCategory::updates},
                            {"friend@social.example", MailCategory::social}};

    // Every sender used with this helper should match an entry in rules; otherwise its category is
    // no longer settled by the table above.
    static MessageSummary from(quint32 uid, const QString &email, bool seen)
    {
        MessageSummary m = summary(uid, email);
        m.isSeen = seen;
        return m;
    }

private Q_SLOTS:
    void tabs_data();
    void tabs();
    void compactFit_data();
    void compactFit();
    void marksAndNames_data();
    void marksAndNames();
};

void tst_InboxTabRow::tabs_data()
{
    QTest::addColumn<QList<MessageSummary>>("inbox");
    QTest::addColumn<MailCategory>("current");
    // Category raw value, unread count and selection of each tab, joined for one comparison.
    QTest::addColumn<QStringList>("expected");
    // Important, updates and promotions appear even with no mail. Social is missing here because
    // it has no messages and is not the current tab.
    QTest::newRow("no mail at all")
        << QList<MessageSummary>{} << MailCategory::important
        << QStringList{"important 0 *", "updates 0", "promotions 0"};
    // Of two messages from the boss one is read, so important shows 1. The two shop senders differ
    // but both match the @shop.example rule, so promotions shows 2.
    QTest::newRow("counts only unread")
        << QList<MessageSummary>{from(1, "boss@work.example", false),
                                 from(2, "boss@work.example", true),
                                 from(3, "deals@shop.example", false),
                                 from(4, "news@shop.example", false)}
        << MailCategory::promotions
        << QStringList{"important 1", "updates 0", "promotions 2 *"};
    // The social tab depends on there being social mail at all, not on unread mail: one read
    // message brings up the tab with a count of 0.
    QTest::newRow("social all read still shows")
        << QList<MessageSummary>{from(1, "friend@social.example", true)}
        << MailCategory::important
        << QStringList{"important 0 *", "updates 0", "promotions 0", "social 0"};
    QTest::newRow("social unread")
        << QList<MessageSummary>{from(1, "friend@social.example", false),
                                 from(2, "friend@social.example", false)}
        << MailCategory::updates
        << QStringList{"important 0", "updates 0 *", "promotions 0", "social 2"};
    // The inbox holds no social mail, but the selected tab stays. Dropping it would leave the row
    // without any selection.
    QTest::newRow("social kept while current")
        << QList<MessageSummary>{from(1, "bell@updates.example", false)}
        << MailCategory::social
        << QStringList{"important 0", "updates 1", "promotions 0", "social 0 *"};
}

void tst_InboxTabRow::tabs()
{
    QFETCH(QList<MessageSummary>, inbox);
    QFETCH(MailCategory, current);
    QFETCH(QStringList, expected);
    QStringList actual;
    // Each tab becomes one string, so a single comparison covers the number of tabs, their order,
    // counts and selection. The selection mark brings its own leading space, which keeps
    // unselected entries free of a trailing one.
    for (const InboxTab &tab : InboxTabRow::tabs(inbox, rules, current))
        actual << QStringLiteral("%1 %2%3")
                      .arg(rawValue(tab.category))
                      .arg(tab.count)
                      .arg(tab.isSelected ? " *" : "");
    QCOMPARE(actual, expected);
}

void tst_InboxTabRow::compactFit_data()
{
    QTest::addColumn<qreal>("full");
    QTest::addColumn<qreal>("available");
    QTest::addColumn<bool>("compact");
    QTest::newRow("plenty of room") << 300.0 << 346.0 << false;
    // Equal widths still fit, so compact starts only when the full width is greater than the
    // available one, as with 346.5 against 346 in the next row.
    QTest::newRow("exactly fits") << 346.0 << 346.0 << false;
    QTest::newRow("half a point short") << 346.5 << 346.0 << true;
    QTest::newRow("narrow pane") << 380.0 << 200.0 << true;
    // Before layout the available width is 0, which any real row exceeds, so the row starts out
    // compact.
    QTest::newRow("no width yet") << 380.0 << 0.0 << true;
}

void tst_InboxTabRow::compactFit()
{
    QFETCH(qreal, full);
    QFETCH(qreal, available);
    QFETCH(bool, compact);
    QCOMPARE(InboxTabRow::isCompact(full, available), compact);
    // The compact row folds every tab to its symbol except the selected one.
    const InboxTab selected{MailCategory::updates, 2, true};
    // An unselected tab shows its symbol exactly when the row is compact, so the expected value
    // below is compact itself. The selected tab keeps its name at either width.
    const InboxTab other{MailCategory::social, 1, false};
    QCOMPARE(InboxTabRow::showsSymbol(selected, compact), false);
    QCOMPARE(InboxTabRow::showsSymbol(other, compact), compact);
}

// At zero no tab has a mark. Above zero, important shows the number and the others only a dot, so
// their tooltip supplies the count. The accessible name gives the count in both cases, as it
// cannot rely on what is drawn.
void tst_InboxTabRow::marksAndNames_data()
{
    QTest::addColumn<MailCategory>("category");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("accessible");
    // The enum values are turned into int to match the mark column, and marksAndNames() converts
    // the actual mark the same way.
    const int none = int(InboxTab::CountMark::none), number = int(InboxTab::CountMark::number),
              dot = int(InboxTab::CountMark::dot);
    QTest::newRow("important, none") << MailCategory::important << 0 << none << "Important"
                                     << "Important";
    QTest::newRow("important, some") << MailCategory::important << 4 << number << "Important"
                                     << "Important, 4 unread";
    QTest::newRow("updates, none") << MailCategory::updates << 0 << none << "Updates"
                                   << "Updates";
    QTest::newRow("updates, one") << MailCategory::updates << 1 << dot << "Updates: 1 unread"
                                  << "Updates, 1 unread";
    // Large counts are neither capped nor grouped: 1200 appears in full and without a thousands
    // separator.
    QTest::newRow("promotions, many") << MailCategory::promotions << 1200 << dot
                                      << "Promotions: 1200 unread" << "Promotions, 1200 unread";
    QTest::newRow("social, some") << MailCategory::social << 3 << dot << "Social: 3 unread"
                                  << "Social, 3 unread";
}

void tst_InboxTabRow::marksAndNames()
{
    QFETCH(MailCategory, category);
    QFETCH(int, count);
    QFETCH(int, mark);
    QFETCH(QString, tooltip);
    QFETCH(QString, accessible);
    // The tab is built unselected, so these rows say nothing about marks or names of a selected
    // one.
    const InboxTab tab{category, count, false};
    QCOMPARE(int(tab.countMark()), mark);
    QCOMPARE(tab.tooltip(), tooltip);
    QCOMPARE(tab.accessibleName(), accessible);
}

// No widgets are created: the layout rules are tested through static functions that take widths as
// numbers, so no display is needed.
QTEST_GUILESS_MAIN(tst_InboxTabRow)
#include "tst_InboxTabRow.moc"
