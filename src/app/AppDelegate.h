#pragma once

#include "app/NewMailAnnouncing.h"
#include "store/MailStore.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace solvane {

class AppModel;
class Clock;
class MainMenu;
class MainWindowController;
class Preferences;

// The windowed program's owner: builds the preferences, store, model, window and announcer in
// the launch order and answers the desktop's requests (URLs, re-opening, re-activation, quit).
// Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    struct Environment {
        // Builds the window for the model; empty: the real main window. Tests build none.
        std::function<MainWindowController *(AppModel *)> makeWindow;
        NewMailAnnouncing::Factory makeAnnouncer;
        // Makes the palette follow the preferences' appearance choice from the first frame on.
        std::function<void(Preferences *)> followAppearance;
        // Background work of the start that the window need not wait for: run once the window
        // shows its first frame, as the refresh loop starts.
        std::function<void()> afterFirstFrame;
        std::shared_ptr<Clock> clock;                     // empty: the system clock
        std::chrono::milliseconds demoPreviewDelay{1500};
        // The longest the refresh loop waits for the window's first frame.
        std::chrono::milliseconds firstFrameWait{2000};
        // How long a quit waits for a delivery: a delivery still running after its connection
        // time-out has failed by then, whatever it reports.
        std::chrono::milliseconds deliveryWait{60000};
        bool storeIsWindowProcess = true;
        // The cache read ahead for the store; empty: the store reads it as it starts.
        std::function<MailStore::CacheAtStart()> cacheAtStart;
    };

    explicit AppDelegate(Environment environment, QObject *parent = nullptr);
    AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    AppModel *model() const { return modelField.get(); }
    MainWindowController *windowController() const { return windowControllerField; }
    MainMenu *mainMenu() const { return menuField.get(); }
    NewMailAnnouncing *announcer() const { return announcerField; }
    Preferences *preferences() const { return preferencesField.get(); }
    MailStore *store() const { return storeField.get(); }

    // The launch sequence, once.
    void finishLaunching();
    void openURLs(const QList<QUrl> &urls);
    // The launcher icon was used again (a second launch without URLs).
    void reopen(bool hasVisibleWindows);
    void becameActive();
    // Ctrl+Q and every other way out: terminates at once or after the deliveries in flight;
    // a delivery that fails meanwhile cancels the quit and shows its draft.
    void requestQuit();
    // Raises the main window when there is one.
    void raiseMainWindow();

    bool isQuitting() const { return quitting; }

Q_SIGNALS:
    // Everything is delivered (or nothing was held): the program may end now.
    void readyToTerminate();
    // A delivery failed during the quit; the program stays.
    void quitCancelled();

private:
    QCoro::Task<void> finishQuit(QCoro::Task<void> delivery);
    void buildMainMenu();

    Environment env;
    std::unique_ptr<Preferences> preferencesField;
    std::unique_ptr<MailStore> storeField;
    std::unique_ptr<AppModel> modelField;
    std::unique_ptr<MainMenu> menuField;
    QPointer<MainWindowController> windowControllerField;
    QPointer<NewMailAnnouncing> announcerField;
    bool quitting = false;
};

} // namespace solvane
