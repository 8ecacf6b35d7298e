#include "app/WindowedApp.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Symbols.h"
#include "app/design/Typeface.h"
#include "model/Preferences.h"
#include "platform/DesktopSettings.h"
#include "platform/SingleInstance.h"
#include "platform/UserDefaults.h"
#include "platform/web/ReaderWebEngine.h"
#include "platform/web/SceneGraphBackend.h"
#include "store/StartupWork.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThreadPool>

#include <cstdio>
#include <future>

namespace solvane {
namespace {

// The appearance the palette shows: the user's choice, or the desktop's for "system".
void followAppearance(Preferences *preferences, DesktopSettings *desktop)
{
    auto apply = [preferences, desktop] {
        const AppAppearance choice = preferences->appearance();
        Palette::instance()->setDark(choice == AppAppearance::dark
                                      || (choice == AppAppearance::system && desktop->prefersDark()));
    };
    QObject::connect(preferences, &Preferences::appearanceApplied, desktop, apply);
    QObject::connect(desktop, &DesktopSettings::prefersDarkChanged, desktop, apply);
    apply();
}

} // namespace

int runWindowedApp(int argc, char *argv[], NewMailAnnouncing::Factory makeAnnouncer)
{
    // The cache of accounts and lists is read on a thread of its own while the application
    // object and the web engine start; the store takes it when it is made. (Only files are
    // read: nothing there needs the application object.)
    std::shared_future<MailStore::CacheAtStart> cache =
        std::async(std::launch::async, &MailStore::CacheAtStart::read).share();
    // Before the application object: how the windows draw where that is known already, the
    // reader's document scheme, and the web engine with its pages exposed to screen readers.
    SceneGraphBackend::chooseBeforeApplication(argc, argv);
    ReaderWebEngine::prepare();
    QGuiApplication app(argc, argv);
    SceneGraphBackend::choose();
    // The font database is read from the system's font configuration at its first use: a pool
    // thread reads it now, beside the bus and the cache, for the window's first texts.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
    QGuiApplication::setApplicationName(QStringLiteral("Solvane"));
    QGuiApplication::setApplicationVersion(QStringLiteral(SOLVANE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("solvane"));
    QGuiApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QCoreApplication::arguments();
    UserDefaults::setArguments(arguments);
    QList<QUrl> urls;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments.at(i).contains(u"://"))
            urls << SingleInstance::acceptedURLs({arguments.at(i)});

    SingleInstance instance;
    if (instance.claim(urls) == SingleInstance::Role::forwarded)
        return 0;

    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Symbols::useIconTheme();
    QGuiApplication::setFont(Typeface::body());
    DesktopSettings desktop;
    Motion::instance()->setReduceMotion(desktop.reduceMotion());
    QObject::connect(&desktop, &DesktopSettings::reduceMotionChanged, &desktop,
                     [&desktop] { Motion::instance()->setReduceMotion(desktop.reduceMotion()); });

    // The application object holds its delegate for as long as the loop runs.
    AppDelegate::Environment environment;
    // The keyring connection, the TLS library and the cache's clean-up, off the first sync's
    // path; after the first frame, since loading the TLS library holds the program loader all
    // the while, and every thread started and every module loaded for the window waits for it.
    environment.afterFirstFrame = [] { StartupWork::start(); };
    environment.makeAnnouncer = std::move(makeAnnouncer);
    environment.cacheAtStart = [cache] { return cache.get(); };
    environment.followAppearance = [&desktop](Preferences *preferences) { followAppearance(preferences, &desktop); };
    AppDelegate delegate(environment);
    QObject::connect(&delegate, &AppDelegate::readyToTerminate, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::openURLs, &delegate, &AppDelegate::openURLs);
    QObject::connect(&instance, &SingleInstance::activated, &delegate, [&delegate] {
        const bool visible = delegate.windowController() && delegate.windowController()->window()
                          && delegate.windowController()->window()->isVisible();
        delegate.reopen(visible);
    });
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            delegate.becameActive();
    });

    delegate.finishLaunching();
    // For the start-up benchmark: say when the first frame is on screen, then end. Said on the
    // render thread as the frame is swapped: the main thread may first be building the next.
    if (qEnvironmentVariableIsSet("SOLVANE_EXIT_AFTER_FIRST_FRAME") && delegate.windowController()
        && delegate.windowController()->window()) {
        QQuickWindow *window = delegate.windowController()->window();
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
            std::fputs("first frame\n", stdout);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }, Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    }
    delegate.openURLs(urls);
    return app.exec();
}

} // namespace solvane
