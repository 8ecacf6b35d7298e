/*
 * Checks the texts at the top of the mail list: the page title, the subtitle with its count, and
 * the line that names the accounts in scope. The scope line is made by one function and handed to
 * the subtitle as finished text, so the subtitle tests use fixed strings for it. Everything is
 * computed from plain arguments, which lets the tests run without a window.
 */
#include "screens/mailbox/ListHeader.h"

#include "ListFixtures.h"

#include <QTest>

using namespace solvane;
using namespace solvane::testing;

// Registers the two types for use as test table columns, which hold their values by meta-type.
Q_DECLARE_METATYPE(solvane::Page)
Q_DECLARE_METATYPE(solvane::MailScope)

class tst_ListHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void title_data();
    void title();
    void subtitle_data();
    void subtitle();
    void scopeLine_data();
    void scopeLine();
};

void tst_ListHeader::title_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("title");
    // A plain string literal streamed into a row is stored as a QString, which is why the column
    // is declared as QString.
    QTest::newRow("inbox") << Page::inbox << "Inbox";
    QTest::newRow("starred") << Page::starred << "Starred";
    QTest::newRow("sent") << Page::sent << "Sent";
    QTest::newRow("settings") << Page::settings << "Settings";
    QTest::newRow("subscriptions") << Page::subscriptions << "Subscriptions";
    QTest::newRow("spam") << Page::spam << "Spam";
}

void tst_ListHeader::title()
{
    QFETCH(Page, page);
    QFETCH(QString, title);
    QCOMPARE(ListHeader::title(page), title);
}

void tst_ListHeader::subtitle_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("smartInbox");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("subtitle");
    const QString s = QStringLiteral("all 2 inboxes");
    // In the inbox the word after the count depends on the smart inbox: "important" when it is on,
    // "unread" when it is off.
    QTest::newRow("inbox, smart, some") << Page::inbox << 3 << true << s
                                        << "3 important \u00B7 all 2 inboxes";
    QTest::newRow("inbox, plain, one") << Page::inbox << 1 << false << s
                                       << "1 unread \u00B7 all 2 inboxes";
    // The number is written without a group separator, so 12345 must not become "12,345".
    QTest::newRow("inbox, no grouping") << Page::inbox << 12345 << false << s
                                        << "12345 unread \u00B7 all 2 inboxes";
    // A count of zero replaces number and word by "All read". This row has the smart inbox on and
    // the next one has it off, so the mode makes no difference here.
    QTest::newRow("inbox, all read") << Page::inbox << 0 << true << s
                                     << "All read \u00B7 all 2 inboxes";
    QTest::newRow("inbox, no accounts") << Page::inbox << 0 << false << "all 0 inboxes"
                                        << "All read \u00B7 all 0 inboxes";
    // Starred mail has no special text for zero, unlike the inbox and spam.
    QTest::newRow("starred, none") << Page::starred << 0 << true << s
                                   << "0 starred \u00B7 all 2 inboxes";
    QTest::newRow("starred, one") << Page::starred << 1 << true << s
                                  << "1 starred \u00B7 all 2 inboxes";
    // The count of 9 does not appear in the expected text; the sent page names just the scope.
    QTest::newRow("sent") << Page::sent << 9 << true << s << "Sent from all 2 inboxes";
    // The empty scope is what scopeLine gives for an account that is gone. The expected text keeps
    // the space after "from".
    QTest::newRow("sent, scope gone") << Page::sent << 0 << true << "" << "Sent from ";
    QTest::newRow("spam, some") << Page::spam << 4 << true << s
                                << "4 caught by your providers \u00B7 all 2 inboxes";
    QTest::newRow("spam, none") << Page::spam << 0 << true << s
                                << "Nothing caught \u00B7 all 2 inboxes";
    // Settings and subscriptions have no subtitle, even when a count and a scope are passed in.
    QTest::newRow("settings") << Page::settings << 5 << true << s << "";
    QTest::newRow("subscriptions") << Page::subscriptions << 5 << true << s << "";
}

void tst_ListHeader::subtitle()
{
    QFETCH(Page, page);
    QFETCH(int, count);
    QFETCH(bool, smartInbox);
    QFETCH(QString, scope);
    QFETCH(QString, subtitle);
    QCOMPARE(ListHeader::subtitle(page, count, smartInbox, scope), subtitle);
}

void tst_ListHeader::scopeLine_data()
{
    QTest::addColumn<MailScope>("scope");
    QTest::addColumn<QList<Account>>("accounts");
    QTest::addColumn<int>("inScope");
    QTest::addColumn<QString>("line");
    const Account ann = account("ann@example.org");
    const Account bob = account("bob@example.net");
    const Account cy = account("cy@gmail.com", QUuid::createUuid(), Provider::ID::gmail);
    QTest::newRow("all, none") << MailScope::everything() << QList<Account>{} << 0
                               << "all 0 inboxes";
    // With a single account the line names its address instead of counting inboxes.
    QTest::newRow("all, one") << MailScope::everything() << QList<Account>{ann} << 1
                              << "ann@example.org";
    QTest::newRow("all, three") << MailScope::everything() << QList<Account>{ann, bob, cy} << 3
                                << "all 3 inboxes";
    QTest::newRow("account") << MailScope::account(bob.id) << QList<Account>{ann, bob} << 1
                             << "bob@example.net";
    // The new ID matches neither listed account, so the line is empty rather than a fallback to
    // all inboxes.
    QTest::newRow("account gone") << MailScope::account(QUuid::createUuid())
                                  << QList<Account>{ann, bob} << 0 << "";
    // Two accounts are listed but one is in scope, so a line built from the size of the list would
    // fail.
    QTest::newRow("provider, one") << MailScope::provider(Provider::ID::gmail)
                                   << QList<Account>{ann, cy} << 1 << "Gmail, 1 inboxes";
    // The provider is named even when none of its accounts is left.
    QTest::newRow("provider, none") << MailScope::provider(Provider::ID::fastmail)
                                    << QList<Account>{ann} << 0 << "Fastmail, 0 inboxes";
}

void tst_ListHeader::scopeLine()
{
    QFETCH(MailScope, scope);
    QFETCH(QList<Account>, accounts);
    QFETCH(int, inScope);
    QFETCH(QString, line);
    QCOMPARE(ListHeader::scopeLine(scope, accounts, inScope), line);
}

QTEST_GUILESS_MAIN(tst_ListHeader)
#include "tst_ListHeader.moc"
