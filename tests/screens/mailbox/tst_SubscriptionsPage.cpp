// The subscriptions page's texts and states: the subtitle, the trailing column by unsubscribe
// state, the archive part, help texts and toasts, the opened bar; and rows that keep their own
// Archive All state by sender while the list is recomputed.
#include "app/ModelFixture.h"
#include "screens/mailbox/SubscriptionsPageRules.h"
#include "screens/mailbox/SubscriptionsPageState.h"

#include <QTest>

using namespace solvane;
using namespace solvane::test;
using Rules = SubscriptionsPageRules;

// The data columns below hold these types, so the meta-type system has to know them. The macro
// specialises a Qt template and therefore stands outside any namespace.
Q_DECLARE_METATYPE(std::optional<solvane::UnsubscribeState>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Builds a sender with 12 messages and up to three ways to unsubscribe. With all three flags false
// the method stays unset, which is how a sender without an unsubscribe link looks. The address is
// in mixed case and the email in lower case, so the tests can tell which of the two a text was
// made from.
Subscription listSender(std::optional<QString> name, bool oneClick, bool mailto, bool web)
{
    Subscription s;
    s.email = QStringLiteral("news@list.example");
    s.address = MailAddress{std::move(name), QStringLiteral("News@List.example")};
    s.count = 12;
    if (oneClick || mailto || web) {
        UnsubscribeMethod m;
        if (oneClick)
            m.oneClickURL = QUrl(QStringLiteral("https://list.example/one"));
        if (mailto)
            m.mailto = UnsubscribeMethod::Mailto{QStringLiteral("leave@list.example"), {}, {}};
        if (web)
            m.webURL = QUrl(QStringLiteral("https://list.example/page"));
        // One method can hold several ways at once; which of them is used first is for the rules
        // to decide.
        s.method = m;
    }
    return s;
}

} // namespace

class tst_SubscriptionsPage : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase() { usePrivateHome(home); }

    void subtitle_data()
    {
        QTest::addColumn<int>("senders");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("subtitle");
        // With no senders the count and the remark on the order are both left out. The scope name
        // "All inboxes" turns into "your inboxes", while other names go into the sentence as they
        // are.
        QTest::newRow("none, all") << 0 << "All inboxes" << "Newsletters and lists in your inboxes";
        QTest::newRow("none, an account") << 0 << "Work" << "Newsletters and lists in Work";
        // One sender takes the singular, and keeps the remark on the order.
        QTest::newRow("one, all") << 1 << "All inboxes"
                                  << "1 sender of newsletters and lists in your inboxes, the ones you open least first";
        QTest::newRow("three, an account") << 3 << "Work"
                                           << "3 senders of newsletters and lists in Work, the ones you open least first";
        QTest::newRow("a service") << 2 << "Gmail"
                                   << "2 senders of newsletters and lists in Gmail, the ones you open least first";
    }
    void subtitle()
    {
        QFETCH(int, senders);
        QFETCH(QString, scope);
        QTEST(Rules::subtitle(senders, scope), "subtitle");
    }

    void trailing_data()
    {
        // An empty state means no unsubscribe has been tried; only then does the method column
        // decide, between "noLink" and "unsubscribe".
        QTest::addColumn<std::optional<UnsubscribeState>>("state");
        QTest::addColumn<bool>("method");
        QTest::addColumn<QString>("trailing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("archivePart");
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("name");
        const auto none = std::optional<UnsubscribeState>();
        // The unsubscribe state's text is the pill's title: the row's name stops at the opened line.
        QTest::newRow("no link") << none << false << "noLink" << "No unsubscribe link" << false << false
                                 << "" << "Daily, 3 of 12 opened, No unsubscribe link";
        QTest::newRow("a method") << none << true << "unsubscribe" << "Unsubscribe" << false << false
                                  << "Unsubscribe" << "Daily, 3 of 12 opened";
        QTest::newRow("working") << std::optional(UnsubscribeState::working()) << true << "working"
                                 << "Unsubscribing" << false << false << "" << "Daily, 3 of 12 opened, Unsubscribing";
        // Done is the one state that dims the row. It also brings the archive part, as there may
        // be old mail left to move.
        QTest::newRow("done") << std::optional(UnsubscribeState::done()) << true << "done" << "Unsubscribed"
                              << true << true << "" << "Daily, 3 of 12 opened, Unsubscribed";
        // The archive part appears here as well, but the row isn't dimmed: the user still has to
        // finish on the sender's page.
        QTest::newRow("their page") << std::optional(UnsubscribeState::finishOnPage()) << true
                                    << "finishOnPage" << "Finish on their page" << true << false << ""
                                    << "Daily, 3 of 12 opened, Finish on their page";
        // A failure's text comes out of the state itself and not from a fixed title, and the pill
        // offers another try.
        QTest::newRow("failed") << std::optional(UnsubscribeState::failed("The sender's list didn't answer."))
                                << true << "failed" << "The sender's list didn't answer." << false << false
                                << "Try Again" << "Daily, 3 of 12 opened, The sender's list didn't answer.";
        // Without a failure text the accessible name ends after the opened line, with no comma
        // left hanging.
        QTest::newRow("failed without a text") << std::optional(UnsubscribeState::failed(QString())) << true
                                               << "failed" << "" << false << false << "Try Again"
                                               << "Daily, 3 of 12 opened";
    }
    void trailing()
    {
        QFETCH(std::optional<UnsubscribeState>, state);
        QFETCH(bool, method);
        // The rest is derived from this one value. The text and the accessible name take the state
        // as well, because a failure's message is held only there.
        const Rules::Trailing t = Rules::trailing(state, method);
        QTEST(Rules::trailingName(t), "trailing");
        QTEST(Rules::trailingText(t, state), "text");
        QTEST(Rules::hasArchivePart(t), "archivePart");
        QTEST(Rules::isDimmed(t), "dimmed");
        QTEST(Rules::pillTitle(t), "pill");
        // The sender has a one-click method in each row, even in "no link": the name has to follow
        // the trailing value it is given and not look at the sender's method again. 3 opened of
        // the 12 from listSender() gives "3 of 12 opened".
        Subscription daily = listSender(QStringLiteral("Daily"), true, false, false);
        daily.opened = 3;
        QTEST(Rules::accessibleName(daily, t, state), "name");
    }

    void archivePart_data()
    {
        // The optional keeps two cases apart: no value means Archive All hasn't run, while 0 means
        // it ran and moved nothing.
        QTest::addColumn<std::optional<int>>("archived");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("text");
        QTest::newRow("not yet") << std::optional<int>() << "button" << "Archive All";
        QTest::newRow("none moved") << std::optional(0) << "nothingLeft" << "Nothing left to archive";
        QTest::newRow("one moved") << std::optional(1) << "archived" << "Archived 1";
        QTest::newRow("some moved") << std::optional(4) << "archived" << "Archived 4";
    }
    void archivePart()
    {
        QFETCH(std::optional<int>, archived);
        QTEST(Rules::archivePartName(Rules::archivePart(archived)), "part");
        QTEST(Rules::archiveText(archived), "text");
    }

    void senderTexts_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<bool>("oneClick");
        QTest::addColumn<bool>("mailto");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QStringList>("menu");
        // The menu names the address even where the sender has a display name, unlike the help
        // texts and toasts, which use the label.
        const QString archive = QStringLiteral("Archive All from news@list.example");
        // With no web address the menu has no entry for the sender's page.
        QTest::newRow("named, one-click") << std::optional<QString>("Daily") << true << false << false << "Daily"
                                          << "Tell Daily's list to stop" << QStringList{archive};
        // Both a mail address and a page are given: the help speaks of telling the list to stop,
        // so the mail goes first, and the page stays reachable through the menu.
        QTest::newRow("mail") << std::optional<QString>("Daily") << false << true << true << "Daily"
                              << "Tell Daily's list to stop"
                              << QStringList{archive, "Open Their Unsubscribe Page"};
        // With only a page left, the help says that a page will open, since nothing can be sent on
        // the user's behalf.
        QTest::newRow("web page only, no name") << std::optional<QString>() << false << false << true
                                                << "news@list.example" << "Opens news@list.example's unsubscribe page"
                                                << QStringList{archive, "Open Their Unsubscribe Page"};
        // A name that is present but empty must count as no name, or the label would be blank.
        QTest::newRow("empty name") << std::optional<QString>("") << false << false << true << "news@list.example"
                                    << "Opens news@list.example's unsubscribe page"
                                    << QStringList{archive, "Open Their Unsubscribe Page"};
    }
    void senderTexts()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(bool, oneClick);
        QFETCH(bool, mailto);
        QFETCH(bool, web);
        QFETCH(QString, label);
        const Subscription s = listSender(name, oneClick, mailto, web);
        QCOMPARE(Rules::senderLabel(s), label);
        QTEST(Rules::unsubscribeHelp(s), "help");
        QTEST(Rules::menu(s), "menu");
        // The remaining texts are all built from the label, so they are checked against it and
        // need no columns of their own.
        QCOMPARE(Rules::archiveHelp(s), "Archives everything " + label + " sent to your Inbox, older mail included");
        QCOMPARE(Rules::archiveToast(1, s), "Archived 1 message from " + label);
        // Only 1 takes the singular; 0 goes with the plural.
        QCOMPARE(Rules::archiveToast(0, s), "Archived 0 messages from " + label);
        QCOMPARE(Rules::archiveToast(5, s), "Archived 5 messages from " + label);
    }

    void openedBar_data()
    {
        QTest::addColumn<int>("opened");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("fill"); // in a 200-point bar
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("label");
        // A rate of 0 would leave the bar empty; the fill has a lower limit of 6 points, which
        // shows as a dot.
        QTest::newRow("never opened: a dot") << 0 << 12 << 6.0 << "0 of 12 opened" << "0 percent opened";
        // 2/3 of 200 points is 133.33, and 66.67 percent is rounded to 67.
        QTest::newRow("two thirds") << 2 << 3 << 400.0 / 3 << "2 of 3 opened" << "67 percent opened";
        // 1/8 is 12.5 percent, and a half is rounded up to 13.
        QTest::newRow("half up") << 1 << 8 << 25.0 << "1 of 8 opened" << "13 percent opened";
        // 1/200 of the bar would be 1 point, so the limit of 6 applies. The label isn't raised
        // with it: 0.5 percent is rounded up to 1.
        QTest::newRow("one of 200: still a dot") << 1 << 200 << 6.0 << "1 of 200 opened" << "1 percent opened";
        // 57/200 is 28.5 percent, but 0.285 has no exact binary form and lies a little below.
        // Multiplied by 100 it gives 28.499999999999996, which plain rounding would turn into 28;
        // the label has to say 29.
        QTest::newRow("a half the division leaves short") << 57 << 200 << 57.0 << "57 of 200 opened" << "29 percent opened";
        QTest::newRow("all") << 5 << 5 << 200.0 << "5 of 5 opened" << "100 percent opened";
        // With a count of 0 the rate has to be 0 and not the result of a division by zero, which
        // would run on into the bar and the label.
        QTest::newRow("no messages") << 0 << 0 << 6.0 << "0 of 0 opened" << "0 percent opened";
    }
    void openedBar()
    {
        QFETCH(int, opened);
        QFETCH(int, count);
        Subscription s;
        s.opened = opened;
        s.count = count;
        const double rate = Rules::openRate(s);
        QFETCH(double, fill);
        // The comparison is relative, which values like 400/3 need. It works poorly next to zero,
        // but the lower limit keeps all expected fills at 6 or more.
        QVERIFY2(qFuzzyCompare(Rules::barFill(rate, 200), fill), qPrintable(QString::number(Rules::barFill(rate, 200))));
        QTEST(Rules::openedLine(s), "line");
        QTEST(Rules::barLabel(rate), "label");
    }

    // A row keeps its Archive All outcome while the list is recomputed, and loses it with the
    // sender leaving the list.
    void rowsKeepTheirStateBySender()
    {
        ModelFixture f;
        const Account a = makeAccount(QStringLiteral("one@gmail.com"), Provider::ID::gmail);
        f.store->setAccounts({a}); // no session: nothing can be moved
        // The List-Unsubscribe header is what makes the sender appear on the page; the uid tells
        // one message from another across the put() calls.
        const auto listMail = [&a](quint32 uid, const QString &from) {
            MessageSummary m = makeSummary(a, MailboxKind::inbox, uid, int(uid), from);
            m.listUnsubscribe = QStringLiteral("<https://list.example/u>");
            return m;
        };
        // put() sets the whole content of the inbox: leaving a message out of a later call takes
        // it away.
        f.put(a, MailboxKind::inbox, {listMail(1, "news@list.example"), listMail(2, "deals@shop.example")});
        SubscriptionsPageState page;
        page.setModel(f.model.get());
        QCOMPARE(page.rowCount(), 2);
        QCOMPARE(page.subtitle(), QStringLiteral("2 senders of newsletters and lists in your inboxes, "
                                                 "the ones you open least first"));
        // No message has been opened, so both senders have the same rate; the row is looked up
        // instead of counting on an order between them.
        const int row = page.subscriptions().at(0).email == QLatin1String("news@list.example") ? 0 : 1;
        // The row's name and pill as the view reads them, in the unsubscribe state.
        QCOMPARE(page.data(page.index(row), SubscriptionsPageState::AccessibleNameRole).toString(),
                 QStringLiteral("news@list.example, 0 of 1 opened"));
        QCOMPARE(page.data(page.index(row), SubscriptionsPageState::PillTitleRole).toString(),
                 QStringLiteral("Unsubscribe"));
        page.archiveAll(row);
        // archiveAll() returns before its work is over, so the test lets the event loop run until
        // the flag is down and only then reads the outcome.
        QTRY_VERIFY(!page.local("news@list.example").archiving);
        // Nothing moved is still an outcome: the value has to be 0, not empty, or the row would
        // offer the button again.
        QCOMPARE(page.local("news@list.example").archived, std::optional(0));
        QCOMPARE(f.model->toast()->message, QStringLiteral("Archived 0 messages from news@list.example"));
        QCOMPARE(page.data(page.index(row), SubscriptionsPageState::ArchivedTextRole).toString(),
                 QStringLiteral("Nothing left to archive"));

        // New mail recomputes the list; the row keeps what it showed.
        f.put(a, MailboxKind::inbox, {listMail(1, "news@list.example"), listMail(2, "deals@shop.example"),
                                      listMail(3, "news@list.example")});
        // The outcome is looked up by the sender's email, so it doesn't depend on where the row
        // stands after the recomputing. There is no wait after put(): the list has to be up to
        // date when the call returns.
        QCOMPARE(page.local("news@list.example").archived, std::optional(0));
        // The sender leaves the list, comes back: a fresh row.
        f.put(a, MailboxKind::inbox, {listMail(2, "deals@shop.example")});
        // This passage through a list without the sender is what drops its outcome; the message
        // coming back with the same uid doesn't restore it.
        QCOMPARE(page.rowCount(), 1);
        f.put(a, MailboxKind::inbox, {listMail(1, "news@list.example"), listMail(2, "deals@shop.example")});
        QCOMPARE(page.local("news@list.example").archived, std::nullopt);
    }

    void emptyPage()
    {
        ModelFixture f;
        SubscriptionsPageState page;
        page.setModel(f.model.get());
        QVERIFY(!page.hasSubscriptions());
        // Even without accounts the scope is all inboxes, so the subtitle is the one for no
        // senders in "your inboxes".
        QCOMPARE(page.subtitle(), QStringLiteral("Newsletters and lists in your inboxes"));
        page.goBack();
        QCOMPARE(f.model->section(), Page::inbox);
    }
};

QTEST_MAIN(tst_SubscriptionsPage)
#include "tst_SubscriptionsPage.moc"
