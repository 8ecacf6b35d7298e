/*
 * Opens the QML window, remembers its frame between runs and turns the model's state into the page
 * and the two flags the root view binds to. Model signals lead to `update`, which recomputes all
 * three and signals those that changed. Moves and resizes start a timer that ends in `saveFrame`,
 * and the next start reads that text back through `restoreFrame`. Without a window the page and
 * flags are still computed, and the window calls check for its absence.
 */
#include "app/MainWindowController.h"

#include "app/AppModel.h"
#include "app/MainMenu.h"
#include "app/WindowKeyFilter.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScreen>

#include <utility>

namespace solvane {

namespace {
// Frames are written and read under this same key; changing it would make every window start at
// the default frame once.
const QString frameKey = QStringLiteral("QuenfoldWindow");
} // namespace

MainWindowController::MainWindowController(AppModel *model, std::nullptr_t, QObject *parent)
    : QObject(parent), modelField(model), defaults(std::make_unique<UserDefaults>())
{
    track();
}

// The delegated constructor has already run `track`, so the page and flags hold their values when
// the QML first reads them.
MainWindowController::MainWindowController(AppModel *model, QObject *parent)
    : MainWindowController(model, nullptr, parent)
{
    engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/"));
    // Must come before `load`, because the root object receives these values while it is being
    // created.
    engine->setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(this)},
                                  {QStringLiteral("model"), QVariant::fromValue(model)}});
    engine->load(QUrl(QStringLiteral("qrc:/Solvane/App/MainWindow.qml")));
    // A failed load leaves no root object, and a root that is not a window casts to null. Either
    // way the controller carries on without a window, frame saving or key monitor.
    if (!engine->rootObjects().isEmpty())
        windowField = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    if (!windowField)
        return;
    windowField->setTitle(QStringLiteral("Solvane"));
    windowField->setMinimumSize(minimumSize);
    // Done before the geometry signals are connected, so putting the frame back does not itself
    // schedule a write.
    restoreFrame();
    frameSave.setSingleShot(true);
    frameSave.setInterval(300); // one write when a move or resize comes to rest
    connect(&frameSave, &QTimer::timeout, this, &MainWindowController::saveFrame);
    // Each change restarts the 300 ms wait. `qOverload<>` picks the `start` without arguments; the
    // one taking an int would use the signal's new coordinate as the interval, so x = 40 would
    // mean 40 ms.
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(windowField, signal, &frameSave, qOverload<>(&QTimer::start));
    // The key monitor: the model's key commands first, then (once start-up has built the
    // menu) the menu's shortcuts, before any shortcut or focused control.
    keyMonitor = std::make_unique<WindowKeyFilter>(windowField, modelField, nullptr);
}

MainWindowController::~MainWindowController()
{
    // A move made just before quitting may still be waiting for the timer; it is written here,
    // while the engine and its window still exist.
    if (frameSave.isActive())
        saveFrame();
}

// Without a model nothing is connected and `update`, which uses the model unchecked, does not run;
// the page then stays empty.
void MainWindowController::track()
{
    if (!modelField)
        return;
    connect(modelField, &AppModel::sectionChanged, this, &MainWindowController::update);
    connect(modelField, &AppModel::addingAccountChanged, this, &MainWindowController::update);
    connect(modelField, &AppModel::handSignatureAccountChanged, this, &MainWindowController::update);
    connect(modelField, &AppModel::toastChanged, this, &MainWindowController::update);
    connect(modelField->store(), &MailStore::accountsChanged, this, &MainWindowController::update);
    update();
}

void MainWindowController::update()
{
    const QList<Account> &accounts = modelField->store()->accounts();
    const QString nextPage = pageFor(!accounts.isEmpty(), modelField->addingAccount(), modelField->sectionName());
    if (nextPage != pageField) {
        pageField = nextPage;
        Q_EMIT pageChanged();
    }
    // The account may be removed while its signature is open; `accountsChanged` then leads here
    // and the flag drops to false.
    const std::optional<QUuid> &signing = modelField->handSignatureAccount();
    const bool signature = signing && std::any_of(accounts.begin(), accounts.end(),
                                                  [&](const Account &a) { return a.id == *signing; });
    if (signature != showsHandSignatureField) {
        showsHandSignatureField = signature;
        Q_EMIT showsHandSignatureChanged();
    }
    const bool action = modelField->toast() && bool(modelField->toast()->action);
    if (action != toastHasActionField) {
        toastHasActionField = action;
        Q_EMIT toastHasActionChanged();
    }
}

QString MainWindowController::pageFor(bool hasAccounts, bool addingAccount, const QString &section)
{
    if (!hasAccounts || addingAccount)
        return QStringLiteral("addAccount");
    if (section == u"settings" || section == u"subscriptions")
        return section;
    return QStringLiteral("mailbox");
}

// Reads the "x y width height" text of `frameText`. "100 50 1280 800" gives a frame, while "100 50
// 1000 800" is refused because 1000 is under the minimum width of 1060. Empty text, a wrong number
// of parts or a part that is no int also gives none. Negative positions pass, as a screen may lie
// left of or above the primary one.
std::optional<QRect> MainWindowController::savedFrame(const QString &text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect frame(values[0], values[1], values[2], values[3]);
    if (frame.width() < minimumSize.width() || frame.height() < minimumSize.height()
        || frame.width() > 32768 || frame.height() > 32768)
        return std::nullopt;
    return frame;
}

QString MainWindowController::frameText(const QRect &frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

void MainWindowController::restoreFrame()
{
    const std::optional<QRect> saved = savedFrame(defaults->value(frameKey).toString());
    QScreen *screen = QGuiApplication::primaryScreen();
    // A frame saved on a screen that is gone counts as none.
    bool visible = false;
    // Any overlap with a screen's available area is enough, so a window partly off the edge
    // returns to where it was.
    if (saved)
        for (QScreen *each : QGuiApplication::screens())
            visible = visible || each->availableGeometry().intersects(*saved);
    if (saved && visible) {
        windowField->setGeometry(*saved);
        return;
    }
    // Centres the default size: with an available area of 1920 by 1080 at the origin, the top left
    // lands at 320, 140. With no screen it stays at 0, 0.
    QRect frame(QPoint(), defaultSize);
    if (screen)
        frame.moveCenter(screen->availableGeometry().center());
    windowField->setGeometry(frame);
}

void MainWindowController::saveFrame()
{
    frameSave.stop();
    // A hidden, minimized, maximized or full-screen window writes nothing, so the last ordinary
    // frame stays saved.
    if (windowField && windowField->isVisible() && windowField->windowState() == Qt::WindowNoState)
        defaults->setValue(frameKey, frameText(windowField->geometry()));
}

void MainWindowController::installMenu(MainMenu *menu)
{
    if (!windowField || !menu)
        return;
    windowField->setProperty("mainMenu", QVariant::fromValue(menu));
    // The constructor makes the key monitor whenever it has a window, so the check above covers
    // this pointer too.
    keyMonitor->setMenu(menu);
}

void MainWindowController::showAbout()
{
    if (!engine)
        return;
    // Made on the first call and reused later; if the window has been destroyed, the guarded
    // pointer is null and a new one is made.
    if (!aboutWindow) {
        QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/Solvane/App/AboutWindow.qml")));
        QObject *made = component.createWithInitialProperties(
            {{QStringLiteral("versionLine"), MainMenu::versionLine()}});
        aboutWindow = qobject_cast<QQuickWindow *>(made);
        if (!aboutWindow) {
            // Creation may give null or an object that is no window; deleting null does nothing,
            // and the other would have no owner.
            delete made;
            return;
        }
        aboutWindow->setTransientParent(windowField);
    }
    aboutWindow->show();
    aboutWindow->raise();
    aboutWindow->requestActivate();
}

void MainWindowController::raise()
{
    if (!windowField)
        return;
    // Closing hides the window, so it must be shown before it can come forward.
    windowField->show();
    windowField->raise();
    windowField->requestActivate();
}

void MainWindowController::afterFirstFrame(std::function<void()> then, std::chrono::milliseconds longest)
{
    if (!windowField) {
        then();
        return;
    }
    // The frame and the timeout share one callback. Whichever comes first takes it out before
    // calling it, so the other finds it empty and `then` cannot run twice.
    auto pending = std::make_shared<std::function<void()>>(std::move(then));
    auto once = [pending] {
        if (const std::function<void()> run = std::exchange(*pending, {}))
            run();
    };
    // Said on the render thread when the frame is swapped; run here on this object's thread.
    connect(windowField, &QQuickWindow::frameSwapped, this, once,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(longest, this, once);
}

// False while the About window has the focus, even though the program is active.
bool MainWindowController::isWindowFocused() const
{
    return windowField && QGuiApplication::applicationState() == Qt::ApplicationActive
        && QGuiApplication::focusWindow() == windowField;
}

void MainWindowController::requestQuit()
{
    if (onQuit)
        onQuit();
}

} // namespace solvane
