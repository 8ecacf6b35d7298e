// "Check for New Mail" on an account row against Dovecot: new mail shows in the row's count;
// a failed check puts the attention dot and the problem on the row and in the footer, and the
// next good check takes them away.
#include "ActionsFixture.h"
#include "Peers.h"
#include "app/AppModel.h"
#include "platform/UserDefaults.h"
#include "screens/mailbox/SidebarFooterStatus.h"
#include "screens/mailbox/SidebarState.h"

#include <QTemporaryDir>

using namespace solvane;
using namespace solvane::test;
using namespace solvane::testing;

class tst_SidebarPeers : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase()
    {
        usePrivateHomeAndTestCA(home);
        // When this fails in initTestCase, QtTest skips the test functions, so a fixture that is
        // not running gives one clear message instead of a string of timeouts.
        QVERIFY2(Dovecot().valid(), "the dovecot fixture has not run");
    }

    void checkMailShowsInTheRow()
    {
        clearCacheFolder();
        Dovecot dovecot;
        // The counts of 1 and 2 below hold only if this user's INBOX starts out empty.
        const Dovecot::User user = dovecot.freshUser();
        QVERIFY(!user.name.isEmpty());
        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), rawMessage("ann@example.org", "First", "x")));
        Account account = localAccount(dovecot.port, user.name);
        account.imap.host = QStringLiteral("localhost");
        // Nothing below hands the account to the store directly, so it has to be saved before the
        // store is built.
        QVERIFY(!MailCache::saveAccounts({account}));
        Preferences preferences;
        preferences.setSmartInbox(false);
        // The lookup shares this pointer and reads it on every call, so writing through it later
        // changes the password the next login gets.
        auto password = std::make_shared<QString>(user.password);
        MailStore::Environment environment;
        environment.passwords = [password](const QUuid &) { return std::optional<QString>(*password); };
        environment.timeout = 20;
        // The store, the model and the two views are declared in order of dependence, so each is
        // destroyed before what it points to.
        MailStore store(&preferences, false, environment);
        AppModel::Environment modelEnvironment;
        modelEnvironment.defaults = std::make_shared<UserDefaults>(home.filePath(QStringLiteral("defaults.conf")));
        AppModel model(&store, &preferences, modelEnvironment);
        SidebarState sidebar;
        sidebar.setModel(&model);
        SidebarFooterStatus footer;
        footer.setModel(&model);
        // Reads the row afresh on each call, as the polling macros need. value(0) gives a default
        // row instead of failing while the list is empty.
        const auto row = [&sidebar] { return sidebar.groups()->rows().value(0); };

        sidebar.checkMail(0);
        QTRY_COMPARE_WITH_TIMEOUT(row().trailing, SidebarTrailing::ofCount(1), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(store.syncing().isEmpty(), 15000); // a check while one runs does nothing
        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), rawMessage("bob@example.org", "Second", "y")));
        sidebar.checkMail(0);
        QTRY_COMPARE_WITH_TIMEOUT(row().trailing, SidebarTrailing::ofCount(2), 15000);
        // Waits for the check to end before the password changes; a request made while it runs
        // would be ignored and the failure would never show.
        QTRY_VERIFY_WITH_TIMEOUT(store.syncing().isEmpty(), 15000);
        QVERIFY(!row().hasProblem);

        // The password stops working and the server drops the connection: the next check fails.
        *password = QStringLiteral("wrong");
        // An open IMAP session does not log in again, so a wrong password shows only once the
        // connection is cut. Exit code 0 confirms that doveadm did it.
        int kicked = -1;
        dovecot.doveadm({QStringLiteral("kick"), user.name}, {}, &kicked);
        QCOMPARE(kicked, 0);
        sidebar.checkMail(0);
        QTRY_VERIFY_WITH_TIMEOUT(row().hasProblem, 15000);
        QCOMPARE(row().help, store.problems().value(account.id));
        QVERIFY(!row().help.isEmpty());
        QTRY_COMPARE(footer.text(), QStringLiteral("1 inbox needs attention"));
        QVERIFY(footer.danger());
        // The problem can appear before the account leaves the syncing set, so this waits again
        // before asking for the check that must succeed.
        QTRY_VERIFY_WITH_TIMEOUT(store.syncing().isEmpty(), 15000);

        *password = user.password;
        sidebar.checkMail(0);
        QTRY_VERIFY_WITH_TIMEOUT(!row().hasProblem, 15000);
        // With the problem gone, the help is back to the address and the shortcut for the first
        // account.
        QCOMPARE(row().help, account.email + QStringLiteral("  Ctrl+Alt+1"));
        QVERIFY(!footer.danger());
    }
};

QTEST_MAIN(tst_SidebarPeers)
#include "tst_SidebarPeers.moc"
