// The launch with the real window over an account: the store's refresh loop starts once the
// window's first frame is on screen, not before it.
#include "support/WebEngineTestMain.h"
#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "app/design/Symbols.h"
#include "model/KeyringPeer.h"
#include "model/MailCache.h"
#include "platform/UserDefaults.h"
#include "store/MailStore.h"

#include <QQuickStyle>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace solvane;

class tst_FirstFrame : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        UserDefaults::setArguments({QStringLiteral("solvane")});
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        Symbols::useIconTheme();
        // The refresh asks the keyring for the account's password: the test keyring answers.
        QVERIFY2(keyringpeer::use(QStringLiteral("unlocked")), "the keyring fixture is not running");
    }

    void refreshLoopStartsAfterTheFirstFrame()
    {
        // An account whose server refuses at once: the refresh fails and the cache stays.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 closed = probe.serverPort();
        probe.close();
        Account account;
        account.id = QUuid::createUuid();
        account.email = QStringLiteral("first@example.org");
        account.username = account.email;
        account.provider = Provider::ID::other;
        account.imap = ServerSettings{QStringLiteral("127.0.0.1"), closed, ConnectionSecurity::tls};
        account.smtp = account.imap;
        QCOMPARE(MailCache::saveAccounts({account}), std::nullopt);

        AppDelegate::Environment environment;
        environment.storeIsWindowProcess = false;
        environment.firstFrameWait = std::chrono::minutes(5); // only the frame may start it here
        AppDelegate delegate(environment);
        delegate.finishLaunching();
        QQuickWindow *window = delegate.windowController()->window();
        QVERIFY(window);
        QVERIFY(!delegate.store()->refreshLoop());

        std::atomic<int> swapped{0};
        connect(window, &QQuickWindow::frameSwapped, window, [&swapped] { ++swapped; }, Qt::DirectConnection);
        int swappedAtStart = -1;
        connect(delegate.store(), &MailStore::refreshLoopChanged, this, [&] {
            if (swappedAtStart < 0)
                swappedAtStart = swapped;
        });
        QTRY_VERIFY_WITH_TIMEOUT(delegate.store()->refreshLoop(), 30000);
        QVERIFY(swappedAtStart >= 1);
        delegate.store()->refreshLoop()->cancel();
    }
};

SOLVANE_WEBENGINE_TEST_MAIN(tst_FirstFrame)
#include "tst_FirstFrame.moc"
