// The real main window on a throwaway X server: its title and sizes, the frame kept across
// launches, closing that only hides, and screenshots of the root view in light and dark.
#include "support/WebEngineTestMain.h"
#include "ManualClock.h"
#include "Screenshot.h"
#include "app/AppDelegate.h"
#include "app/AppModel.h"
#include "app/MainMenu.h"
#include "app/MainWindowController.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Symbols.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace solvane;

namespace {

std::unique_ptr<AppDelegate> launch(std::shared_ptr<test::ManualClock> clock)
{
    AppDelegate::Environment environment;
    environment.clock = std::move(clock);
    environment.storeIsWindowProcess = false;
    auto delegate = std::make_unique<AppDelegate>(environment);
    delegate->finishLaunching();
    return delegate;
}

// What a QML method of the object answers, as QML would call it.
QObject *call(QObject *object, const QString &expression)
{
    QQmlExpression call(qmlContext(object), object, expression);
    return call.evaluate().value<QObject *>();
}

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        UserDefaults::setArguments({QStringLiteral("solvane"), QStringLiteral("-QFDemo"), QStringLiteral("YES")});
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        Symbols::useIconTheme();
        Motion::instance()->setReduceMotion(true);
    }

    void windowAndFrame()
    {
        auto clock = std::make_shared<test::ManualClock>();
        QRect moved;
        {
            auto delegate = launch(clock);
            QQuickWindow *window = delegate->windowController()->window();
            QVERIFY(window);
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->title(), QStringLiteral("Solvane"));
            QCOMPARE(window->size(), QSize(1280, 800));
            QCOMPARE(window->minimumSize(), QSize(1060, 620));
            // First launch: centred on the screen.
            const QPoint centre = window->screen()->availableGeometry().center();
            QVERIFY((window->geometry().center() - centre).manhattanLength() <= 2);

            // Closing only hides; the application keeps running and the window comes back.
            QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
            window->close();
            QTRY_VERIFY(!window->isVisible());
            QCOMPARE(quit.count(), 0);
            delegate->reopen(false);
            QTRY_VERIFY(window->isVisible());
            QCOMPARE(delegate->windowController()->window(), window);

            moved = QRect(30, 40, 1100, 700);
            window->setGeometry(moved);
            // Saved once the move comes to rest.
            QTRY_COMPARE(UserDefaults().value(QStringLiteral("QuenfoldWindow")).toString(),
                         MainWindowController::frameText(moved));
        }
        auto again = launch(clock);
        QQuickWindow *window = again->windowController()->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->geometry(), moved);
    }

    void keysReachTheModelFirst()
    {
        UserDefaults().setValue(QStringLiteral("QuenfoldWindow"), QString());
        auto delegate = launch(std::make_shared<test::ManualClock>());
        AppModel *model = delegate->model();
        QQuickWindow *window = delegate->windowController()->window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QList<MessageSummary> visible = model->visibleMessages();
        QVERIFY(visible.size() >= 3);
        model->select(visible.at(0).id());
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(model->selectedKey(), visible.at(1).id());

        // Another window of the program has the keys to itself.
        QWindow other;
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QTest::keyClick(&other, Qt::Key_Down);
        QCOMPARE(model->selectedKey(), visible.at(1).id());
    }

    // Each menu of the menu bar holds its table's lines, in order, whenever it is opened.
    void menusHoldTheirLines()
    {
        auto delegate = launch(std::make_shared<test::ManualClock>());
        QQuickWindow *window = delegate->windowController()->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QObject *bar = nullptr;
        QTRY_VERIFY((bar = [window]() -> QObject * {
            for (QObject *o : window->findChildren<QObject *>())
                if (o->inherits("QQuickMenuBar"))
                    return o;
            return nullptr;
        }()));
        auto *mainMenu = window->property("mainMenu").value<MainMenu *>();
        QVERIFY(mainMenu);
        const QVariantList groups = mainMenu->menus();
        QCOMPARE(bar->property("count").toInt(), int(groups.size()));
        QList<QPointer<QObject>> made;
        for (int round = 0; round < 2; ++round) {
            if (round == 1) {
                // What the bar made stays its own: the script engine's collector takes nothing.
                qmlEngine(bar)->collectGarbage();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                for (const QPointer<QObject> &object : std::as_const(made))
                    QVERIFY(object);
            }
            for (int i = 0; i < groups.size(); ++i) {
                QObject *menu = call(bar, QStringLiteral("menuAt(%1)").arg(i));
                made << menu;
                QVERIFY(menu);
                QMetaObject::invokeMethod(menu, "open");
                QTRY_VERIFY(menu->property("opened").toBool());
                const QVariantList lines = groups.at(i).toMap().value(QStringLiteral("items")).toList();
                QCOMPARE(menu->property("count").toInt(), int(lines.size()));
                for (int n = 0; n < lines.size(); ++n) {
                    const QVariantMap line = lines.at(n).toMap();
                    QObject *item = call(menu, QStringLiteral("itemAt(%1)").arg(n));
                    QVERIFY(item);
                    made << item;
                    if (!line.value(QStringLiteral("separator")).toBool())
                        QCOMPARE(item->property("text").toString(),
                                 mainMenu->titleOf(line.value(QStringLiteral("command")).toInt()));
                }
                QMetaObject::invokeMethod(menu, "close");
                QTRY_VERIFY(!menu->property("visible").toBool());
            }
        }
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        UserDefaults().setValue(QStringLiteral("QuenfoldWindow"), QString());
        Palette::instance()->setDark(dark);
        auto clock = std::make_shared<test::ManualClock>();
        CountdownClockFixed fixed(clock->now().addSecs(5));
        auto delegate = launch(clock);
        AppModel *model = delegate->model();
        // The undo-send toast, half way through its countdown.
        Account account;
        account.id = QUuid::createUuid();
        account.email = QStringLiteral("ann@example.org");
        ComposeDraft draft;
        draft.subject = QStringLiteral("Dinner");
        model->send(OutgoingMessage{}, account, draft);
        QVERIFY(model->hasToast());
        // The capsule rises into place after the window shows: the picture waits until it rests.
        QQuickWindow *window = delegate->windowController()->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *capsule = nullptr;
        QTRY_VERIFY((capsule = window->findChild<QQuickItem *>(QStringLiteral("toastCapsule"))));
        QTRY_VERIFY(capsule->property("resting").toBool());
        QCOMPARE(capsule->mapToScene(QPointF(0, capsule->height())).y(), 800.0 - 22);
        QString why;
        QVERIFY2(testing::grabAndKeep(window, QSize(1280, 800),
                                      dark ? "main-window-dark" : "main-window-light", &why),
                 qPrintable(why));
        model->undoSend();
    }

    // Settings and subscriptions fade in and out over the mailbox; the mailbox itself comes
    // and goes at once.
    void pagesFade()
    {
        UserDefaults().setValue(QStringLiteral("QuenfoldWindow"), QString());
        Motion::instance()->setReduceMotion(false);
        auto delegate = launch(std::make_shared<test::ManualClock>());
        AppModel *model = delegate->model();
        QQuickWindow *window = delegate->windowController()->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const auto page = [window](const char *name) {
            return window->findChild<QQuickItem *>(QLatin1String(name));
        };
        QQuickItem *mailbox = page("mailboxPage");
        QQuickItem *settings = page("settingsPage");
        QVERIFY(mailbox && settings);
        QVERIFY(mailbox->isVisible());
        QVERIFY(!settings->isVisible());

        // Every frame's opacities, while the page changes and again when it changes back.
        QList<double> seen;
        connect(window, &QQuickWindow::afterAnimating, settings, [&] { seen << settings->opacity(); });
        model->setSectionName(QStringLiteral("settings"));
        QVERIFY(!mailbox->isVisible());
        QTRY_COMPARE(settings->opacity(), 1.0);
        QVERIFY(std::any_of(seen.cbegin(), seen.cend(), [](double o) { return o > 0.05 && o < 0.95; }));
        QVERIFY(settings->property("item").value<QObject *>());

        seen.clear();
        model->setSectionName(QStringLiteral("inbox"));
        QVERIFY(mailbox->isVisible());
        // Still made and shown while it fades out, let go once it is clear.
        QVERIFY(settings->isVisible());
        QTRY_VERIFY(!settings->isVisible());
        QVERIFY(std::any_of(seen.cbegin(), seen.cend(), [](double o) { return o > 0.05 && o < 0.95; }));
        QTRY_VERIFY(!settings->property("item").value<QObject *>());
        disconnect(window, &QQuickWindow::afterAnimating, settings, nullptr);
        Motion::instance()->setReduceMotion(true);
    }

    // Turning dark while the window shows redraws every view in the dark look: the switched
    // window matches one opened dark from the start.
    void appearanceSwitchesWhileShown()
    {
        UserDefaults().setValue(QStringLiteral("QuenfoldWindow"), QString());
        auto clock = std::make_shared<test::ManualClock>();
        auto picture = [](AppDelegate &delegate, const QString &name) {
            QQuickWindow *window = delegate.windowController()->window();
            QString why;
            if (!testing::grabAndKeep(window, QSize(1280, 800), name, &why))
                qWarning("%s", qPrintable(why));
            return window->grabWindow();
        };
        Palette::instance()->setDark(false);
        auto live = launch(clock);
        picture(*live, QStringLiteral("switch-before"));
        Palette::instance()->setDark(true);
        // Fills with a colour behaviour ease into the new look; the picture is taken once they rest.
        QTest::qWait(1000);
        const QImage switched = picture(*live, QStringLiteral("switch-after"));
        live.reset();
        auto fresh = launch(clock);
        const QImage opened = picture(*fresh, QStringLiteral("switch-opened-dark"));
        Palette::instance()->setDark(false);
        QCOMPARE(switched.size(), opened.size());
        qsizetype differing = 0;
        QImage marked = opened.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < opened.height(); ++y)
            for (int x = 0; x < opened.width(); ++x)
                if (switched.pixel(x, y) != opened.pixel(x, y)) {
                    ++differing;
                    marked.setPixel(x, y, qRgb(255, 0, 0));
                }
        marked.save(QStringLiteral("switch-difference.png"));
        // (A minute turning between the two launches may change a few date labels.)
        QVERIFY2(differing <= opened.width() * opened.height() / 200,
                 qPrintable(QStringLiteral("%1 pixels differ (switch-after.png, switch-opened-dark.png)").arg(differing)));
    }

private:
    // The countdown ring reads its own clock: hold it at one moment for the picture.
    struct CountdownClockFixed {
        explicit CountdownClockFixed(const QDateTime &at);
        ~CountdownClockFixed();
    };
};

#include "app/design/CountdownTimeline.h"

tst_MainWindow::CountdownClockFixed::CountdownClockFixed(const QDateTime &at)
{
    CountdownTimeline::setClock([at] { return at; });
}

tst_MainWindow::CountdownClockFixed::~CountdownClockFixed()
{
    CountdownTimeline::setClock({});
}

SOLVANE_WEBENGINE_TEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
