// The first run of the real program, typed and clicked for real: xdotool sends X events to the
// window (a window manager on the test's X server) through welcome and privacy, signs in to the
// test Dovecot under "Other", reaches the ready screen and opens the inbox with that mailbox's
// mail; the next launch goes straight to the inbox.
#include "support/WebEngineTestMain.h"
#include "support/WindowManager.h"
#include "Peers.h"
#include "model/KeyringPeer.h"
#include "SetupTestSupport.h"

#include "app/AppDelegate.h"
#include "app/AppModel.h"
#include "app/MainWindowController.h"
#include "model/MessageSummary.h"
#include "store/MailStore.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace solvane;
using solvane::testing::Dovecot;

namespace {

constexpr int uiWait = 10000;
constexpr int networkWait = 60000;

// The name an item gives assistive technology: its Accessible.name, else a button's text.
QString accessibleName(const QQuickItem *item)
{
    for (const QObject *child : item->children())
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) {
            const QString name = child->property("name").toString();
            if (!name.isEmpty())
                return name;
        }
    if (item->inherits("QQuickAbstractButton"))
        return item->property("text").toString();
    return {};
}

// How opaque the item is drawn, with the fades of everything it sits in.
qreal shownOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (accessibleName(item) == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, found);
}

// Runs an xdotool command and waits for it.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(uiWait) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

// A step of the flow; the test stops at the first one that fails.
#define STEP(call)                                                                                 \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

class TestOnboardingFlow : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    QProcess windowManager;
    std::unique_ptr<AppDelegate> app;

    AppModel &model() { return *app->model(); }
    QQuickWindow *window() { return app->windowController()->window(); }

    // The shown, enabled items of that name, in the order the view declares them.
    QList<QQuickItem *> items(const QString &name)
    {
        QList<QQuickItem *> found;
        collect(window()->contentItem(), name, found);
        return found;
    }

    // Scrolls the item's page with the mouse wheel until the item's middle is in sight.
    void reveal(QQuickItem *item)
    {
        QQuickItem *flickable = item->parentItem();
        while (flickable && !flickable->inherits("QQuickFlickable"))
            flickable = flickable->parentItem();
        if (!flickable)
            return;
        for (int turn = 0; turn < 40; ++turn) {
            const QPointF middle = item->mapToItem(flickable, QPointF(item->width() / 2, item->height() / 2));
            if (middle.y() >= 0 && middle.y() <= flickable->height())
                return;
            const QPoint over = flickable->mapToGlobal(QPointF(flickable->width() / 2, flickable->height() / 2)).toPoint();
            QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(over.x()),
                             QString::number(over.y()), QStringLiteral("click"),
                             middle.y() < 0 ? QStringLiteral("4") : QStringLiteral("5")}));
            QTRY_VERIFY_WITH_TIMEOUT(item->mapToItem(flickable, QPointF(item->width() / 2, item->height() / 2)) != middle,
                                     uiWait);
        }
        QFAIL("the item never scrolled into sight");
    }

    // Clicks the middle of the `index`th shown item of that name.
    void click(const QString &name, int index = 0)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(items(name).size() > index, qPrintable(name), uiWait);
        QQuickItem *item = items(name).at(index);
        reveal(item);
        if (QTest::currentTestFailed())
            return;
        // A step fades in while it rises into place: aim once it is fully shown and still.
        QTRY_VERIFY_WITH_TIMEOUT(shownOpacity(item) > 0.999, uiWait);
        QPointF before;
        QTRY_VERIFY_WITH_TIMEOUT(std::exchange(before, item->mapToScene({})) == item->mapToScene({}), uiWait);
        const QPoint middle = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(middle.x()),
                         QString::number(middle.y()), QStringLiteral("click"), QStringLiteral("1")}));
    }

    // Clicks into the field of that name and types `text` over whatever it holds.
    void fill(const QString &name, const QString &text, int index = 0)
    {
        click(name, index);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(window()->activeFocusItem() && accessibleName(window()->activeFocusItem()) == name,
                                 uiWait);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}));
        QTRY_COMPARE_WITH_TIMEOUT(window()->activeFocusItem()->property("text").toString(), text, uiWait);
    }

    void launch()
    {
        app = std::make_unique<AppDelegate>(AppDelegate::Environment{});
        app->finishLaunching();
        QVERIFY(window());
        QVERIFY(QTest::qWaitForWindowActive(window(), uiWait));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            QSKIP("needs xdotool and openbox (scripts/install-deps installs both)");
        QVERIFY(test::useTemporaryHome(home));
        qputenv("HOME", home.path().toUtf8());
        QVERIFY2(keyringpeer::use(QStringLiteral("unlocked")), "the keyring fixture has not run");
        QVERIFY2(Dovecot().valid(), "the dovecot fixture has not run");
        qputenv("SOLVANE_EXTRA_CA_CERTS", solvane::testing::caCertificate().toUtf8());

        QVERIFY(solvane::testing::startWindowManager(windowManager));
    }

    void cleanupTestCase()
    {
        app.reset();
        if (windowManager.state() != QProcess::NotRunning) {
            windowManager.terminate();
            windowManager.waitForFinished(3000);
        }
    }

    void firstRunAddsAnInboxAndOpensIt()
    {
        Dovecot dovecot;
        const Dovecot::User user = dovecot.freshUser();
        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"),
                             "From: Ada <ada@example.org>\r\nSubject: Your first letter\r\n\r\nHello\r\n"));

        STEP(launch());
        QVERIFY(model().onboarding());

        STEP(click(QStringLiteral("Get Started")));
        STEP(click(QStringLiteral("Add Your First Inbox")));
        STEP(click(QStringLiteral("Other, Any IMAP mailbox")));

        const QString address = user.name + QStringLiteral("@example.org");
        STEP(fill(QStringLiteral("Email address"), address));
        STEP(fill(QStringLiteral("Password"), user.password));
        STEP(fill(QStringLiteral("Server"), QStringLiteral("localhost"), 0));
        STEP(fill(QStringLiteral("Port"), QString::number(dovecot.port), 0));
        STEP(fill(QStringLiteral("Server"), QStringLiteral("localhost"), 1));
        STEP(fill(QStringLiteral("Usually your email address"), user.name));
        STEP(click(QStringLiteral("Connect")));

        QTRY_COMPARE_WITH_TIMEOUT(app->store()->accounts().size(), 1, networkWait);
        QCOMPARE(app->store()->accounts().first().email, address);
        QVERIFY(model().onboarding());
        STEP(click(QStringLiteral("Open Inbox")));

        QTRY_VERIFY_WITH_TIMEOUT(!model().onboarding(), uiWait);
        QCOMPARE(model().sectionName(), QStringLiteral("inbox"));
        QTRY_VERIFY_WITH_TIMEOUT(!model().visibleMessages().isEmpty(), networkWait);
        QCOMPARE(model().visibleMessages().first().subject, QStringLiteral("Your first letter"));
        QVERIFY(items(QStringLiteral("Get Started")).isEmpty());
    }

    void nextLaunchSkipsOnboarding()
    {
        app.reset();
        STEP(launch());
        QVERIFY(!model().onboarding());
        QCOMPARE(app->store()->accounts().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!model().visibleMessages().isEmpty(), networkWait);
        QVERIFY(items(QStringLiteral("Get Started")).isEmpty());
    }
};

SOLVANE_WEBENGINE_TEST_MAIN(TestOnboardingFlow)
#include "tst_OnboardingFlow.moc"
