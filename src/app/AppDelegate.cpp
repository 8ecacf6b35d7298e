#include "app/AppDelegate.h"

#include "app/AppModel.h"
#include "app/Clock.h"
#include "app/LaunchRules.h"
#include "app/MainMenu.h"
#include "app/MainWindowController.h"
#include "app/WindowKeyFilter.h"
#include "platform/UserDefaults.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickItem>

namespace solvane {

AppDelegate::AppDelegate(QObject *parent) : AppDelegate(Environment{}, parent) {}

AppDelegate::AppDelegate(Environment environment, QObject *parent)
    : QObject(parent), env(std::move(environment))
{
    if (!env.clock)
        env.clock = Clock::system();
    if (!env.makeWindow)
        env.makeWindow = [](AppModel *model) { return new MainWindowController(model); };
}

AppDelegate::~AppDelegate()
{
    // The window and announcer read the model: they go first.
    delete announcerField.data();
    delete windowControllerField.data();
}

void AppDelegate::finishLaunching()
{
    if (modelField)
        return;
    // 1-2: settings, appearance, the demo flag (from the argument domain too).
    preferencesField = std::make_unique<Preferences>();
    if (env.followAppearance)
        env.followAppearance(preferencesField.get());
    preferencesField->applyAppearance();
    const bool demo = UserDefaults().boolValue(QStringLiteral("QFDemo"));
    // 3-4: the store and the model over it.
    MailStore::Environment storeEnvironment;
    storeEnvironment.process = env.storeIsWindowProcess ? MailStore::Process::window : MailStore::Process::server;
    storeEnvironment.cacheAtStart = env.cacheAtStart;
    storeField = std::make_unique<MailStore>(preferencesField.get(), demo, storeEnvironment);
    AppModel::Environment modelEnvironment;
    modelEnvironment.clock = env.clock;
    modelField = std::make_unique<AppModel>(storeField.get(), preferencesField.get(), modelEnvironment);

    // 5: onboarding, decided once.
    switch (LaunchRules::decideOnboarding(preferencesField->onboarded(), !storeField->accounts().isEmpty(), demo)) {
    case LaunchRules::Onboarding::markDone: preferencesField->setOnboarded(true); break;
    case LaunchRules::Onboarding::show: modelField->setOnboarding(true); break;
    case LaunchRules::Onboarding::unchanged: break;
    }

    // 6-7: the main menu, then the window that shows it and fires its shortcuts.
    buildMainMenu();
    windowControllerField = env.makeWindow(modelField.get());
    if (windowControllerField)
        windowControllerField->installMenu(menuField.get());
    if (windowControllerField)
        windowControllerField->onQuit = [self = QPointer<AppDelegate>(this)] {
            if (self)
                self->requestQuit();
        };

    // 8-11: the new-mail announcer, when the alerts module installed its factory. Every
    // function handed out holds the window controller or the announcer weakly.
    if (env.makeAnnouncer) {
        QPointer<MainWindowController> window = windowControllerField;
        NewMailAnnouncing *made = env.makeAnnouncer(modelField.get(), [window] {
            return window && window->isWindowFocused();
        });
        if (made) {
            made->present = [window] {
                if (window)
                    window->raise();
            };
            QPointer<NewMailAnnouncing> weak(made);
            storeField->setOnNewMail([weak](const QList<MessageSummary> &messages) {
                if (weak)
                    weak->announce(messages, false);
            });
            announcerField = made;
        }
    }

    // 12-13: the window comes forward; mail starts coming in (not in demo mode) once the
    // window shows its first frame, so the first syncs' work and the state they change come
    // after it.
    raiseMainWindow();
    if (windowControllerField)
        windowControllerField->afterFirstFrame(
            [store = QPointer<MailStore>(storeField.get()), work = env.afterFirstFrame] {
                if (work)
                    work();
                if (store)
                    store->startRefreshLoop();
            },
            env.firstFrameWait);
    else {
        if (env.afterFirstFrame)
            env.afterFirstFrame();
        storeField->startRefreshLoop();
    }

    // 14: a demo launch previews a sample alert.
    if (demo)
        env.clock->after(env.demoPreviewDelay, [weak = announcerField] {
            if (weak)
                weak->previewNotch();
        });
}

void AppDelegate::buildMainMenu()
{
    // Every function looks the window up when it runs: the menu is made before the window.
    auto window = [self = QPointer<AppDelegate>(this)]() -> QQuickWindow * {
        return self && self->windowControllerField ? self->windowControllerField->window() : nullptr;
    };
    auto self = QPointer<AppDelegate>(this);
    MainMenu::Host host;
    host.raiseWindow = [self] {
        if (self)
            self->raiseMainWindow();
    };
    host.quit = [self] {
        if (self)
            self->requestQuit();
    };
    host.hideApplication = [window] {
        if (QQuickWindow *w = window())
            w->showMinimized();
    };
    host.minimizeWindow = host.hideApplication;
    host.closeWindow = [window] {
        if (QQuickWindow *w = window())
            w->hide();
    };
    host.zoomWindow = [window] {
        if (QQuickWindow *w = window())
            (w->windowStates() & Qt::WindowMaximized) ? w->showNormal() : w->showMaximized();
    };
    host.showAbout = [self] {
        if (self && self->windowControllerField)
            self->windowControllerField->showAbout();
    };
    host.previewNotch = [self] {
        if (self && self->announcerField)
            self->announcerField->previewNotch();
    };
    host.openURL = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    host.textEditing = [window] { return WindowKeyFilter::isTextEditing(window()); };
    host.editCommand = [window](const QString &command) {
        // Text fields and editors answer these by name.
        if (QQuickWindow *w = window())
            if (QQuickItem *focus = w->activeFocusItem())
                QMetaObject::invokeMethod(focus, command.toLatin1().constData());
    };
    menuField = std::make_unique<MainMenu>(std::move(host));
    menuField->setModel(modelField.get());
}

void AppDelegate::raiseMainWindow()
{
    if (windowControllerField)
        windowControllerField->raise();
}

void AppDelegate::openURLs(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        const std::optional<LaunchRules::URLRequest> request = LaunchRules::urlRequest(url);
        if (!request)
            continue;
        raiseMainWindow();
        if (request->openKey && modelField)
            modelField->openMessage(*request->openKey);
    }
}

void AppDelegate::reopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        raiseMainWindow();
}

void AppDelegate::becameActive()
{
    if (!modelField || !LaunchRules::refreshesOnActivation(storeField->lastRefresh(), env.clock->now()))
        return;
    modelField->startRefresh();
}

void AppDelegate::requestQuit()
{
    if (quitting)
        return; // already waiting for a delivery
    if (!modelField) {
        Q_EMIT readyToTerminate();
        return;
    }
    // The held message goes now; it then runs beside any delivery its undo window already
    // started, and the quit waits for every one of them.
    modelField->commitPendingSend();
    if (modelField->deliveriesInFlight() == 0) {
        Q_EMIT readyToTerminate();
        return;
    }
    quitting = true;
    finishQuit(modelField->deliveriesSettled());
}

QCoro::Task<void> AppDelegate::finishQuit(QCoro::Task<void> delivery)
{
    QPointer<AppDelegate> self(this);
    // A failed delivery shows up as its draft coming back with the error: opened in the card,
    // or queued behind the one open.
    const int waitingBefore = modelField->waitingDraftCount();
    const std::optional<QUuid> openBefore =
        modelField->compose() ? std::optional<QUuid>(modelField->compose()->id) : std::nullopt;
    const auto decided = std::make_shared<bool>(false);
    const std::shared_ptr<Clock::Timer> limit = env.clock->after(env.deliveryWait, [self, decided] {
        if (!self || *decided)
            return;
        *decided = true;
        Q_EMIT self->readyToTerminate();
    });
    co_await std::move(delivery);
    if (!self || *decided)
        co_return;
    *decided = true;
    limit->cancel();
    const std::optional<ComposeDraft> &open = modelField->compose();
    const bool reopened = open && open->sendError && open->id != openBefore;
    const bool failed = reopened || modelField->waitingDraftCount() > waitingBefore;
    if (!failed) {
        Q_EMIT readyToTerminate();
        co_return;
    }
    // Quitting now would lose the message with the process: stay and show it.
    quitting = false;
    raiseMainWindow();
    Q_EMIT quitCancelled();
}

} // namespace solvane
