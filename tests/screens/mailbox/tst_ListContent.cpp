/*
 * Checks the rules that decide what the mail list shows besides its messages: sections, tabs,
 * padding, an entry and the account of a row. The ListContent functions are called on plain
 * values, so no window or mail store is needed. A _data slot fills a table, and the slot of the
 * same name then runs once for each row of it. QFETCH finds a column by name and type, so both
 * must match addColumn exactly or the test stops.
 */
#include "screens/mailbox/ListContent.h"

#include "ListFixtures.h"

#include <QTest>

using namespace solvane;
using namespace solvane::testing;

// Test table cells are stored through Qt's meta-type system, so these two types are registered for
// addColumn and QFETCH.
Q_DECLARE_METATYPE(solvane::Page)
Q_DECLARE_METATYPE(solvane::MailCategory)

class tst_ListContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hasQuery_data();
    void hasQuery();
    void sections_data();
    void sections();
    void subscriptionsEntry_data();
    void subscriptionsEntry();
    void tabsAndPadding_data();
    void tabsAndPadding();
    void rowAccount();
};

void tst_ListContent::hasQuery_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("hasQuery");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces and tabs") << " \t  " << false;
    // A trim that drops all white space, such as QString::trimmed, would turn this true into
    // false; spaces and tabs alone do not count as text.
    QTest::newRow("a line break is text") << "\n" << true;
    QTest::newRow("padded word") << "  invoice\t" << true;
    QTest::newRow("one letter") << "a" << true;
}

void tst_ListContent::hasQuery()
{
    QFETCH(QString, query);
    QFETCH(bool, hasQuery);
    QCOMPARE(ListContent::hasQuery(query), hasQuery);
}

// The same four inputs serve two rules. Rows show when visible, serverOnly or searching holds; the
// server section needs a query together with searching or serverOnly.
void tst_ListContent::sections_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("serverOnly");
    QTest::addColumn<bool>("searching");
    QTest::addColumn<bool>("hasQuery");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("serverSection");
    QTest::newRow("nothing at all") << false << false << false << false << false << false;
    QTest::newRow("local mail, no query") << true << false << false << false << true << false;
    // A running search is enough for rows even while nothing has been found, so both results are
    // true here.
    QTest::newRow("searching, nothing yet") << false << false << true << true << true << true;
    QTest::newRow("search found more") << true << true << false << true << true << true;
    QTest::newRow("search finished empty") << true << false << false << true << true << false;
    // A query of spaces filters nothing, so it never brings the server section.
    QTest::newRow("blank query while searching") << true << false << true << false << true
                                                 << false;
}

void tst_ListContent::sections()
{
    QFETCH(bool, visible);
    QFETCH(bool, serverOnly);
    QFETCH(bool, searching);
    QFETCH(bool, hasQuery);
    QFETCH(bool, rows);
    QFETCH(bool, serverSection);
    QCOMPARE(ListContent::showsRows(visible, serverOnly, searching), rows);
    // The two calls take searching and serverOnly in opposite order, and since both are bool a
    // swap would still compile.
    QCOMPARE(ListContent::showsServerSection(hasQuery, searching, serverOnly), serverSection);
}

void tst_ListContent::subscriptionsEntry_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("smartInbox");
    QTest::addColumn<MailCategory>("tab");
    QTest::addColumn<bool>("hasQuery");
    QTest::addColumn<bool>("shown");
    // The one case that shows the entry: inbox page, smart inbox on, promotions tab, no query.
    // Each of the four rows after it changes one of these, so a failing row points at the
    // condition that was lost.
    QTest::newRow("promotions") << Page::inbox << true << MailCategory::promotions << false << true;
    QTest::newRow("while typing") << Page::inbox << true << MailCategory::promotions << true
                                  << false;
    QTest::newRow("other tab") << Page::inbox << true << MailCategory::updates << false << false;
    QTest::newRow("smart inbox off") << Page::inbox << false << MailCategory::promotions << false
                                     << false;
    QTest::newRow("starred page") << Page::starred << true << MailCategory::promotions << false
                                  << false;
}

void tst_ListContent::subscriptionsEntry()
{
    QFETCH(Page, page);
    QFETCH(bool, smartInbox);
    QFETCH(MailCategory, tab);
    QFETCH(bool, hasQuery);
    QFETCH(bool, shown);
    QCOMPARE(ListContent::showsSubscriptionsEntry(page, smartInbox, tab, hasQuery), shown);
}

void tst_ListContent::tabsAndPadding_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("smartInbox");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<int>("padding");
    // The padding goes with the tabs: 10 in the row that shows them, 16 in the three that don't.
    QTest::newRow("inbox, smart") << Page::inbox << true << true << 10;
    QTest::newRow("inbox, plain") << Page::inbox << false << false << 16;
    QTest::newRow("spam, smart") << Page::spam << true << false << 16;
    QTest::newRow("sent, smart") << Page::sent << true << false << 16;
}

void tst_ListContent::tabsAndPadding()
{
    QFETCH(Page, page);
    QFETCH(bool, smartInbox);
    QFETCH(bool, tabs);
    QFETCH(int, padding);
    QCOMPARE(ListContent::showsTabs(page, smartInbox), tabs);
    QCOMPARE(ListContent::searchFieldTopPadding(page, smartInbox), padding);
}

void tst_ListContent::rowAccount()
{
    const QList<Account> accounts{account("ann@example.org"), account("bob@example.net")};
    // The second account is asked for, so a lookup that just returns the first one would fail.
    QCOMPARE(ListContent::rowAccount(true, accounts[1].id, accounts), accounts[1]);
    QCOMPARE(ListContent::rowAccount(false, accounts[1].id, accounts), std::nullopt);
    // An ID that belongs to no listed account gives no account, even with the flag on.
    QCOMPARE(ListContent::rowAccount(true, QUuid::createUuid(), accounts), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_ListContent)
#include "tst_ListContent.moc"
