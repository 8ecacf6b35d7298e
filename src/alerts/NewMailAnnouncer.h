#pragma once

#include "alerts/AlertNotification.h"
#include "alerts/AnnouncePlan.h"
#include "alerts/MarluneBridge.h"
#include "alerts/NotchAlertController.h"
#include "app/NewMailAnnouncing.h"
#include "platform/SessionBus.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace solvane {

class AppModel;
class MailStore;

// Decides what new mail turns into: a copied sign-in code, a toast while the main window has
// focus, or an alert in the notch panel or in the sibling app; carries out the actions asked
// for on an alert, and keeps the resting notch up between alerts when it is wanted. One per
// windowed process.
class NewMailAnnouncer : public NewMailAnnouncing
{
    Q_OBJECT

public:
    // The outside world; the defaults are the real ones.
    struct Environment {
        QDBusConnection bus = SessionBus::connection();
        MarluneBridge::Later later;
        NotchAlertController::Environment notch;
        // Answers whether the clipboard holds the code afterwards.
        std::function<bool(const QString &code, bool windowFocused)> copy;
        std::function<QDateTime()> now;
        // Alerts as desktop notifications instead of the notch panel; empty: where the panel
        // cannot be shown (off X11).
        std::optional<bool> notifications;
    };

    // `isWindowFocused`: the application is active and the main window is the key window.
    NewMailAnnouncer(AppModel *model, std::function<bool()> isWindowFocused,
                     Environment environment, QObject *parent = nullptr);
    NewMailAnnouncer(AppModel *model, std::function<bool()> isWindowFocused,
                     QObject *parent = nullptr);

    void announce(const QList<MessageSummary> &messages, bool force) override;
    // A sample alert from real mail: the newest code of the last day, else the newest message.
    void previewNotch() override;
    void perform(const MarluneBridge::Action &action);
    void updateRestingNotch();

    // The factory start-up installs (AppDelegate::Environment::makeAnnouncer).
    static NewMailAnnouncing *make(AppModel *model, std::function<bool()> isWindowFocused);

    MarluneBridge &bridge() { return bridgeField; }
    // Made on first use.
    NotchAlertController &notch();

private:
    void archive(const QString &id);
    void markRead(const QString &id);
    bool copy(const QString &code, bool windowFocused);
    void updateRestingLater(std::chrono::milliseconds delay);
    NotchAlertController::Actions alertActions(bool fromNotification);
    // Shows the alert here: in the notch panel, or as a desktop notification.
    void showHere(const MailAlert &alert);

    void open(const QString &id);

    QPointer<AppModel> model;
    QPointer<MailStore> store;
    std::function<bool()> isWindowFocused;
    Environment environment;
    MarluneBridge bridgeField;
    std::unique_ptr<NotchAlertController> notchField;
    std::unique_ptr<AlertNotification> notificationField;
};

} // namespace solvane
