/*
 * Checks which empty state is chosen for given inputs, which icon and words each page shows, and
 * how subscriptions are counted and captioned. QTest pairs each slot with the _data function of
 * the same name, which fills a table, and runs the slot once per row. The code under test is
 * called through static functions and plain values, so rows do not depend on one another.
 */
#include "screens/mailbox/EmptyState.h"
#include "screens/mailbox/SubscriptionsSummary.h"

#include <QTest>

using namespace solvane;

// These types are used as table columns, and QTest needs them as metatypes for that. Case and
// MailboxKind go through the tables as int instead and need no declaration.
Q_DECLARE_METATYPE(solvane::Page)
Q_DECLARE_METATYPE(solvane::MailCategory)
Q_DECLARE_METATYPE(solvane::EmptyState::Inputs)

class tst_EmptyState : public QObject
{
    Q_OBJECT

    static Subscription subscription(const QString &email, qint64 count, qint64 opened)
    {
        Subscription s;
        s.email = email;
        s.count = count;
        s.opened = opened;
        return s;
    }

private Q_SLOTS:
    void cases_data();
    void cases();
    void plainTexts_data();
    void plainTexts();
    void subscriptions_data();
    void subscriptions();
};

// The rows fix an order of precedence: a query wins over fetching, and fetching over the plain
// state.
void tst_EmptyState::cases_data()
{
    QTest::addColumn<EmptyState::Inputs>("inputs");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    using Case = EmptyState::Case;
    const QString notHere = QStringLiteral("Not on this computer, and not on your mail servers.");

    // One Inputs object is changed step by step. Streaming it copies its current value into the
    // row, so later changes do not reach earlier rows, but settings carry over to later ones until
    // in = {} resets them.
    EmptyState::Inputs in;
    in.query = QStringLiteral("x");
    QTest::newRow("short query, no server search")
        << in << int(Case::noMatch) << "Nothing matches \u201Cx\u201D" << "";
    in.query = QStringLiteral("invoice");
    in.serverSearchExists = true;
    in.serverSearchRunning = true;
    // While the servers are still being searched the detail stays empty, since it cannot yet be
    // said that they lack the message.
    QTest::newRow("server search running")
        << in << int(Case::noMatch) << "Nothing matches \u201Cinvoice\u201D" << "";
    in.serverSearchRunning = false;
    // Only with a server search that exists and has finished does the detail claim that the
    // servers have nothing either.
    QTest::newRow("server search done")
        << in << int(Case::noMatch) << "Nothing matches \u201Cinvoice\u201D" << notHere;
    in = {};
    // The query is not trimmed: two spaces count as a search, and the title quotes them as typed.
    // With an empty query, the same syncing flag would lead to fetching.
    in.query = QStringLiteral("  ");
    in.anySyncing = true;
    QTest::newRow("spaces win over fetching")
        << in << int(Case::noMatch) << "Nothing matches \u201C  \u201D" << "";
    in = {};
    in.page = Page::starred;
    in.anySyncing = true;
    // Fetching needs a running sync and no known folder. The next row sets hasFolder and changes
    // nothing else, which is enough to fall back to the plain state.
    QTest::newRow("first sync on Starred") << in << int(Case::fetching) << "" << "";
    in.hasFolder = true;
    QTest::newRow("syncing, folder known") << in << int(Case::plain) << "" << "";
    in = {};
    QTest::newRow("idle, no folder") << in << int(Case::plain) << "" << "";
}

void tst_EmptyState::cases()
{
    QFETCH(EmptyState::Inputs, inputs);
    QFETCH(int, expected);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QCOMPARE(int(EmptyState::choose(inputs)), expected);
    // Title and detail belong to the noMatch case alone. For other rows those two columns are
    // blank fillers and are not compared.
    if (EmptyState::choose(inputs) == EmptyState::Case::noMatch) {
        QCOMPARE(EmptyState::noMatchTitle(inputs.query), title);
        QCOMPARE(EmptyState::noMatchDetail(inputs), detail);
    }
}

void tst_EmptyState::plainTexts_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("smartInbox");
    QTest::addColumn<MailCategory>("tab");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("folder");
    const int inbox = int(MailboxKind::inbox);
    QTest::newRow("inbox, important") << Page::inbox << true << MailCategory::important
                                      << "checkmark" << "Inbox zero" << "" << inbox;
    QTest::newRow("inbox, updates") << Page::inbox << true << MailCategory::updates << "checkmark"
                                    << "Nothing in Updates" << "" << inbox;
    QTest::newRow("inbox, promotions") << Page::inbox << true << MailCategory::promotions
                                       << "checkmark" << "Nothing in Promotions" << "" << inbox;
    QTest::newRow("inbox, social") << Page::inbox << true << MailCategory::social << "checkmark"
                                   << "Nothing in Social" << "" << inbox;
    // With the smart inbox off, the tab must be ignored. Otherwise a leftover social tab would
    // give "Nothing in Social" for an inbox that has no tabs.
    QTest::newRow("smart inbox off, tab left on social")
        << Page::inbox << false << MailCategory::social << "checkmark" << "Inbox zero" << ""
        << inbox;
    // Starred has no mailbox kind of its own in this table and maps to the inbox. The updates tab
    // is set to show that it does not affect the title on a page other than the inbox.
    QTest::newRow("starred") << Page::starred << true << MailCategory::updates << "star"
                             << "Nothing starred" << "Press S to star a message." << inbox;
    QTest::newRow("sent") << Page::sent << true << MailCategory::important << "checkmark"
                          << "Nothing sent yet" << "" << int(MailboxKind::sent);
    QTest::newRow("spam") << Page::spam << true << MailCategory::important << "checkmark"
                          << "No spam" << "Your providers' spam filters put nothing here."
                          << int(MailboxKind::junk);
}

void tst_EmptyState::plainTexts()
{
    QFETCH(Page, page);
    QFETCH(bool, smartInbox);
    QFETCH(MailCategory, tab);
    QFETCH(QString, icon);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(int, folder);
    // Only the title takes the smart inbox flag and the tab; icon, detail and folder kind follow
    // from the page alone.
    QCOMPARE(EmptyState::icon(page), icon);
    QCOMPARE(EmptyState::emptyText(page, smartInbox, tab), title);
    QCOMPARE(EmptyState::emptyDetail(page), detail);
    QCOMPARE(int(EmptyState::folderKind(page)), folder);
}

void tst_EmptyState::subscriptions_data()
{
    QTest::addColumn<QList<Subscription>>("subscriptions");
    QTest::addColumn<QStringList>("done");
    QTest::addColumn<int>("senders");
    QTest::addColumn<int>("rarelyOpened");
    QTest::addColumn<QString>("caption");
    // None of one message was opened, which is below a quarter, yet a single message is too little
    // to call a sender rarely opened. The caption then leaves out its second half.
    QTest::newRow("one message never counts")
        << QList<Subscription>{subscription("a@x", 1, 0)} << QStringList{} << 1 << 0
        << "1 senders";
    // 1 of 4 and 2 of 8 are both exactly a quarter, so the comparison has to be strictly less
    // than.
    QTest::newRow("exactly a quarter does not count")
        << QList<Subscription>{subscription("a@x", 4, 1), subscription("b@x", 8, 2)}
        << QStringList{} << 2 << 0 << "2 senders";
    // 1 of 5 is 20 percent and counts. 0 of 2 counts as well, which shows that two messages are
    // enough, while 3 of 3 does not. That makes two of three senders.
    QTest::newRow("under a quarter counts")
        << QList<Subscription>{subscription("a@x", 5, 1), subscription("b@x", 2, 0),
                               subscription("c@x", 3, 3)}
        << QStringList{} << 3 << 2 << "3 senders \u00B7 2 you rarely open";
    // Here a@x is done and leaves both numbers. b@x has failed and c@x has no state, and both
    // still count, giving 2 and 2.
    QTest::newRow("done senders leave, others stay")
        << QList<Subscription>{subscription("a@x", 5, 0), subscription("b@x", 5, 0),
                               subscription("c@x", 5, 0)}
        << QStringList{"a@x"} << 2 << 2 << "2 senders \u00B7 2 you rarely open";
    QTest::newRow("every sender left")
        << QList<Subscription>{subscription("a@x", 5, 0)} << QStringList{"a@x"} << 0 << 0
        << "0 senders";
}

void tst_EmptyState::subscriptions()
{
    QFETCH(QList<Subscription>, subscriptions);
    QFETCH(QStringList, done);
    QFETCH(int, senders);
    QFETCH(int, rarelyOpened);
    QFETCH(QString, caption);
    // b@x is always mid-way or failed: those keep their place in the count.
    const auto state = [&](const QString &email) -> std::optional<UnsubscribeState> {
        // The done list is consulted first, so a row that put b@x there would see it as done and
        // not as failed.
        if (done.contains(email))
            return UnsubscribeState::done();
        if (email == u"b@x")
            return UnsubscribeState::failed(QStringLiteral("refused"));
        return std::nullopt;
    };
    const SubscriptionsSummary summary = SubscriptionsSummary::of(subscriptions, state);
    QCOMPARE(summary.senders, senders);
    QCOMPARE(summary.rarelyOpened, rarelyOpened);
    // Visibility has no column of its own: the summary is shown as long as one sender remains.
    // With none left it is hidden, though caption() still returns "0 senders".
    QCOMPARE(summary.isShown(), senders > 0);
    QCOMPARE(summary.caption(), caption);
}

// A core application is enough because no test creates a window. The moc include after it is
// required, as the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(tst_EmptyState)
#include "tst_EmptyState.moc"
