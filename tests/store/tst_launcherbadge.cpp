// The launcher tile's count seen from outside: dbus-monitor on a private session bus (the test
// runs inside dbus-run-session) watches the windowed store and the server-mode store.
#include "StoreTestSupport.h"

#include "model/Preferences.h"
#include "store/MailStore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <vector>

using namespace solvane;
using namespace solvane::test;

class TestLauncherBadge : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    QProcess monitor;
    QByteArray seen;

    // Everything the monitor printed so far, after a round trip on the bus so that signals sent
    // before it have been delivered.
    QByteArray drain()
    {
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        QTest::qWait(200); // dbus-monitor prints asynchronously; no real-seconds sleep
        seen += monitor.readAllStandardOutput();
        return seen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside dbus-run-session");
        monitor.start(QStringLiteral("dbus-monitor"),
                      {QStringLiteral("--session"),
                       QStringLiteral("type='signal',interface='com.canonical.Unity.LauncherEntry'")});
        QVERIFY(monitor.waitForStarted());
        QTRY_VERIFY(monitor.bytesAvailable() > 0 || drain().contains("NameAcquired"));
    }
    void cleanupTestCase()
    {
        monitor.kill();
        monitor.waitForFinished();
    }

    void windowedStoreSendsTheCountAndServerModeNothing()
    {
        // Two unread inbox messages on disk, smart inbox off so both count.
        Preferences preferences;
        preferences.setSmartInbox(false);
        const Account account = makeAccount(QStringLiteral("me@gmail.com"), Provider::ID::gmail);
        QVERIFY(!MailCache::saveAccounts({account}));
        MailCache::FolderSnapshot snapshot;
        snapshot.messages.insert(MailboxKind::inbox, {makeSummary(account, MailboxKind::inbox, 1, 0),
                                                      makeSummary(account, MailboxKind::inbox, 2, 1)});
        QVERIFY(MailCache::saveSnapshot(snapshot, account.id));

        seen.clear();
        drain();
        seen.clear();
        MailStore server(&preferences, false);
        QVERIFY(!drain().contains("LauncherEntry"));

        MailStore::Environment env;
        env.process = MailStore::Process::window;
        MailStore window(&preferences, false, env);
        QTRY_VERIFY(drain().contains("member=Update"));
        QVERIFY(seen.contains("application://solvane.desktop"));
        QVERIFY(seen.contains("int64 2"));
        QVERIFY(seen.contains("boolean true"));

        // Everything read: the count goes, hidden rather than shown as 0.
        seen.clear();
        MailCache::FolderSnapshot read = window.snapshots().value(account.id);
        for (MessageSummary &s : read.messages[MailboxKind::inbox])
            s.isSeen = true;
        window.setSnapshot(account.id, read);
        window.updateDockBadge();
        QTRY_VERIFY(drain().contains("int64 0"));
        QVERIFY(seen.contains("boolean false"));
    }
};

// Re-runs itself inside dbus-run-session, so the bus and everything on it are this test's own.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("SOLVANE_PRIVATE_BUS")) {
        qputenv("SOLVANE_PRIVATE_BUS", "1");
        std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("dbus-run-session", args.data());
        perror("dbus-run-session");
        return 1;
    }
    QCoreApplication app(argc, argv);
    TestLauncherBadge test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_launcherbadge.moc"
