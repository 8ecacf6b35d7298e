#include "platform/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace solvane {

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject *parent)
    : QObject(parent), connection(std::move(bus))
{
    // Connecting by the service's name makes the bus library follow its current owner and drop
    // the same signal sent by anybody else.
    connection.connect(service, path, service, QStringLiteral("ActionInvoked"), this,
                       SLOT(onActionInvoked(uint, QString)));
}

void DesktopNotifications::show(const Notification &n)
{
    // A server that reads the body as markup would take a "<" or "&" of the mail's text for
    // its own: asked every time, since the server may have been replaced since the last one.
    QDBusMessage ask = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, n] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        const bool markup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
        notify(n, markup);
    });
}

void DesktopNotifications::notify(const Notification &n, bool markup)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    call << QStringLiteral("Solvane") << last << n.icon << n.summary
         << (markup ? n.body.toHtmlEscaped() : n.body) << n.actions << n.hints << n.timeoutMs;
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError())
            last = reply.value();
    });
}

void DesktopNotifications::onActionInvoked(uint id, const QString &key)
{
    if (id != 0 && id == last)
        Q_EMIT actionInvoked(key);
}

} // namespace solvane
