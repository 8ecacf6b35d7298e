// The sidebar over a real model and store: its two forms, counts that follow the scope, folds
// that outlive a restart, and the per-account actions.
#include "app/ModelFixture.h"
#include "screens/mailbox/SidebarState.h"

#include "platform/UserDefaults.h"
#include <QTest>

using namespace solvane;
using namespace solvane::test;

namespace {

// Gives the first row for the page, or an empty map if there is none; value() on that map then
// reads as an empty string or false.
QVariantMap pageRow(const SidebarState &state, const QString &page)
{
    for (const QVariant &row : state.pageRows())
        if (row.toMap().value(QStringLiteral("page")) == page)
            return row.toMap();
    return {};
}

} // namespace

class tst_SidebarState : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // The three accounts are made once for the test object, so each fixture gets the same ones. In
    // the sidebar's groups, row 0 is the Gmail service, rows 1 and 2 its accounts and row 3 the
    // iCloud account.
    Account g1 = makeAccount(QStringLiteral("one@gmail.com"), Provider::ID::gmail);
    Account g2 = makeAccount(QStringLiteral("two@gmail.com"), Provider::ID::gmail);
    Account ic = makeAccount(QStringLiteral("me@icloud.com"), Provider::ID::icloud);

    // Unread inbox mail: two in the first account, one in the second, none in the third; one
    // starred message in the second.
    void fill(ModelFixture &f)
    {
        // The signatures differ so that a new message's body tells which account it was written
        // from.
        g1.signature = QStringLiteral("First");
        g2.signature = QStringLiteral("Second");
        f.preferences->setSmartInbox(false);
        f.store->setAccounts({g1, g2, ic});
        f.put(g1, MailboxKind::inbox, {makeSummary(g1, MailboxKind::inbox, 1, 1), makeSummary(g1, MailboxKind::inbox, 2, 2)});
        // This message is both unread and starred, so it counts in two rows: unread comes to 2 + 1
        // + 0 = 3 over all inboxes, starred to 1.
        MessageSummary flagged = makeSummary(g2, MailboxKind::inbox, 3, 3);
        flagged.isFlagged = true;
        f.put(g2, MailboxKind::inbox, {flagged});
        // The third account does have mail, but all of it is read: its empty count comes from the
        // unread rule and not from an empty inbox.
        MessageSummary read = makeSummary(ic, MailboxKind::inbox, 4, 4);
        read.isSeen = true;
        f.put(ic, MailboxKind::inbox, {read});
    }

private Q_SLOTS:
    void initTestCase() { usePrivateHome(home); }

    void withoutAccountsAddInboxDoesNothing()
    {
        ModelFixture f;
        SidebarState state;
        state.setModel(f.model.get());
        QVERIFY(!state.hasAccounts());
        // Without accounts "Add Inbox" is shown as selected from the start, although the model is
        // not adding one; addInbox() must leave it that way.
        QVERIFY(state.addInboxSelected());
        QVERIFY(!state.addInboxIconQuiet());
        state.addInbox();
        QVERIFY(!f.model->addingAccount());
        QCOMPARE(state.groups()->rowCount(), 0);
    }

    void countsFollowTheScope_data()
    {
        QTest::addColumn<int>("row"); // the "Inboxes" row clicked; -1 none
        QTest::addColumn<QString>("inbox");
        QTest::addColumn<QString>("starred");
        // The counts are texts as drawn: a count of zero is an empty string, not "0".
        QTest::newRow("all inboxes") << -1 << "3" << "1";
        QTest::newRow("the Gmail service") << 0 << "3" << "1";
        QTest::newRow("the first account") << 1 << "2" << "";
        QTest::newRow("the iCloud account") << 3 << "" << "";
    }
    void countsFollowTheScope()
    {
        QFETCH(int, row);
        ModelFixture f;
        fill(f);
        SidebarState state;
        state.setModel(f.model.get());
        // Row -1 leaves the scope as the model starts with it, which must count like all inboxes.
        if (row >= 0)
            state.selectRow(row);
        QTEST(pageRow(state, "inbox").value("trailingText").toString(), "inbox");
        QTEST(pageRow(state, "starred").value("trailingText").toString(), "starred");
        QCOMPARE(pageRow(state, "sent").value("trailingKind").toString(), QStringLiteral("none"));
        // Clicking the scoped row again goes back to all inboxes.
        if (row >= 0) {
            // selectRow() works as a toggle on the scoped row, for the service row as well as for
            // an account.
            state.selectRow(row);
            QCOMPARE(f.model->scope(), MailScope::everything());
        }
    }

    void foldsOutliveARestart()
    {
        ModelFixture f;
        fill(f);
        {
            // The block ends the first state before the relaunch, so what is seen afterwards can
            // only come from the stored defaults.
            SidebarState state;
            state.setModel(f.model.get());
            QCOMPARE(state.groups()->rows().first().title, QStringLiteral("Gmail"));
            state.toggleFold(0);
            QVERIFY(state.groups()->rows().first().collapsed);
            // Folding keeps the account rows in the list and only marks them as not shown, so row
            // numbers stay the same whether folded or not.
            QVERIFY(!state.groups()->rows().at(1).shown);
            // The folded service row carries the sum of its accounts: 2 + 1 = 3 unread.
            QCOMPARE(state.groups()->rows().first().trailing, SidebarTrailing::ofCount(3));
        }
        // Read through a separate UserDefaults on the same path, before the relaunch: the fold has
        // to be stored when it is made, not when the model goes away.
        QCOMPARE(UserDefaults(f.defaultsPath()).value(QStringLiteral("collapsedProviders")).toStringList(),
                 QStringList{"gmail"});
        f.relaunch();
        SidebarState state;
        state.setModel(f.model.get());
        QVERIFY(state.groups()->rows().first().collapsed);
        state.toggleFold(0);
        QVERIFY(state.groups()->rows().at(1).shown);
        QCOMPARE(UserDefaults(f.defaultsPath()).value(QStringLiteral("collapsedProviders")).toStringList(),
                 QStringList{});
    }

    void problemsShowOnTheirAccount()
    {
        ModelFixture f;
        fill(f);
        SidebarState state;
        state.setModel(f.model.get());
        // The problem is set after the state got its model, so the row has to follow the store's
        // change by itself.
        f.store->setProblem(g2.id, QStringLiteral("The server refused the password."));
        const ProviderGroupRow &row = state.groups()->rows().at(2);
        QVERIFY(row.hasProblem);
        QCOMPARE(row.help, QStringLiteral("The server refused the password."));
        f.store->removeProblem(g2.id);
        // The row is fetched anew, as the reference above need not survive a change to the list.
        // With the problem gone, the help falls back to the address and the account's shortcut.
        QCOMPARE(state.groups()->rows().at(2).help, QStringLiteral("two@gmail.com  Ctrl+Alt+2"));
    }

    void newMessageFromTakesThatAccount()
    {
        ModelFixture f;
        fill(f);
        SidebarState state;
        state.setModel(f.model.get());
        // The argument is a row of the groups, not an index into the accounts: row 2 is the second
        // account because row 0 is the service. The scope names no account here, so the sender has
        // to come from the row.
        state.newMessageFrom(2); // the second Gmail account, with all inboxes in scope
        QVERIFY(f.model->compose());
        // The expected id is wrapped because QCOMPARE wants one type on both sides; a message with
        // no account set fails here too.
        QCOMPARE(f.model->compose()->accountID, std::optional(g2.id));
        QVERIFY(f.model->compose()->body.contains(QStringLiteral("Second")));
        QVERIFY(!f.model->compose()->body.contains(QStringLiteral("First")));
    }

    void addingAccountSelectsOnlyAddInbox()
    {
        ModelFixture f;
        fill(f);
        SidebarState state;
        state.setModel(f.model.get());
        state.addInbox();
        QVERIFY(f.model->addingAccount());
        QVERIFY(state.addInboxSelected());
        QVERIFY(!state.addInboxIconQuiet());
        // While an account is being added no page row may be selected, or the sidebar would show
        // two selections at once.
        for (const QVariant &row : state.pageRows())
            QVERIFY(!row.toMap().value("selected").toBool());
        // Opening the settings also has to end the adding, which moves the selection away from
        // "Add Inbox".
        state.openSettings();
        QVERIFY(!f.model->addingAccount());
        QVERIFY(state.settingsSelected());
    }
};

QTEST_MAIN(tst_SidebarState)
#include "tst_SidebarState.moc"
