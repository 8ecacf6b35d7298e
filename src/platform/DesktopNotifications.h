#pragma once

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace solvane {

// Desktop notifications over the session bus (org.freedesktop.Notifications), with action
// buttons. Only the current owner of the notification service's name is listened to.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    struct Notification {
        QString summary;
        QString body;
        QString icon;
        QStringList actions;   // pairs of key and label
        QVariantMap hints;
        int timeoutMs = -1;    // -1: the server's default
    };

    explicit DesktopNotifications(QDBusConnection connection = SessionBus::connection(),
                                  QObject *parent = nullptr);

    // Shows the notification in place of the one shown last, if that is still up. The body is
    // plain text; it is escaped for a server that reads bodies as markup.
    void show(const Notification &notification);
    uint lastID() const { return last; }

Q_SIGNALS:
    // An action button of a notification of ours was pressed.
    void actionInvoked(const QString &key);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &key);

private:
    void notify(const Notification &notification, bool markup);

    QDBusConnection connection;
    uint last = 0;
};

} // namespace solvane
