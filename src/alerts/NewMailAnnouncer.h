#pragma once

#include "alerts/AnnouncePlan.h"
#include "alerts/MarluneBridge.h"
#include "alerts/NotchAlertController.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace solvane {

class MailStore;
class Preferences;

// Decides what new mail turns into: a copied sign-in code, a toast while the main window has
// focus, or an alert in the notch panel or in the sibling app; carries out the actions asked
// for on an alert, and keeps the resting notch up between alerts when it is wanted. One per
// windowed process.
class NewMailAnnouncer : public QObject
{
    Q_OBJECT

public:
    // What the announcer needs of the application model and the window.
    struct AppHooks {
        std::function<bool()> isWindowFocused;
        std::function<void(const QString &)> openMessage;   // by message key
        std::function<void(const QString &)> showToast;     // a text toast of 2.4 s
        std::function<bool()> onboarding;
    };
    // The outside world; the defaults are the real ones.
    struct Environment {
        QDBusConnection bus = QDBusConnection::sessionBus();
        MarluneBridge::Later later;
        NotchAlertController::Environment notch;
        // Answers whether the clipboard holds the code afterwards.
        std::function<bool(const QString &code, bool windowFocused)> copy;
        std::function<QDateTime()> now;
    };

    NewMailAnnouncer(MailStore *store, AppHooks hooks, Environment environment,
                     QObject *parent = nullptr);
    NewMailAnnouncer(MailStore *store, AppHooks hooks, QObject *parent = nullptr);

    void announce(const QList<MessageSummary> &messages, bool force);
    // A sample alert from real mail: the newest code of the last day, else the newest message.
    void previewNotch();
    void perform(const MarluneBridge::Action &action);
    void updateRestingNotch();

    // Brings the main window forward; does nothing until start-up sets it.
    std::function<void()> present = [] {};

    MarluneBridge &bridge() { return bridgeField; }
    // Made on first use.
    NotchAlertController &notch();

private:
    void archive(const QString &id);
    void markRead(const QString &id);
    bool copy(const QString &code, bool windowFocused);
    void updateRestingLater(std::chrono::milliseconds delay);

    QPointer<MailStore> store;
    AppHooks hooks;
    Environment environment;
    MarluneBridge bridgeField;
    std::unique_ptr<NotchAlertController> notchField;
};

} // namespace solvane
