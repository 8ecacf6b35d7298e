#pragma once

#include "alerts/MailAlert.h"
#include "alerts/NotchAlertController.h"
#include "platform/DesktopNotifications.h"

#include <QObject>

#include <optional>

namespace solvane {

// The alert as a desktop notification with its actions, where no notch panel can be shown
// (Wayland). Actions act on the alert shown last.
class AlertNotification : public QObject
{
    Q_OBJECT

public:
    AlertNotification(NotchAlertController::Actions actions, QDBusConnection bus,
                      QObject *parent = nullptr);

    static DesktopNotifications::Notification describe(const MailAlert &alert);
    void show(const MailAlert &alert);

private:
    void act(const QString &key);

    NotchAlertController::Actions actions;
    DesktopNotifications notifications;
    std::optional<MailAlert> shown;
};

} // namespace solvane
