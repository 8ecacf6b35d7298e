/*
 * Turns a mail alert into a desktop notification and runs the matching callback when one of its
 * buttons is pressed. The alert is stored as the notification is sent; the pressed button's key
 * comes back through actionInvoked and is applied to the stored alert. Only the latest alert is
 * kept, so a press acts on that one.
 */
#include "alerts/AlertNotification.h"

#include "alerts/NotchCardText.h"

namespace solvane {

AlertNotification::AlertNotification(NotchAlertController::Actions callbacks, QDBusConnection bus,
                                     QObject *parent)
    : QObject(parent), actions(std::move(callbacks)), notifications(std::move(bus))
{
    connect(&notifications, &DesktopNotifications::actionInvoked, this, &AlertNotification::act);
}

DesktopNotifications::Notification AlertNotification::describe(const MailAlert &alert)
{
    DesktopNotifications::Notification n;
    const QString inbox = NotchCardText::inboxLine(alert);
    n.summary = inbox.isEmpty() ? alert.sender : alert.sender + QStringLiteral(" · ") + inbox;
    n.body = alert.subject + u'\n' + (alert.code ? NotchCardText::code(alert) : alert.snippet);
    n.icon = QStringLiteral("mail-unread");
    // A flat list of key and label in turn; the keys must match those compared in act.
    n.actions = {QStringLiteral("open"), QStringLiteral("Open")};
    if (alert.canArchive)
        n.actions << QStringLiteral("archive") << QStringLiteral("Archive");
    n.actions << QStringLiteral("read") << QStringLiteral("Mark as Read");
    if (alert.code)
        n.actions << QStringLiteral("copy") << QStringLiteral("Copy code");
    n.hints = {{QStringLiteral("category"), QStringLiteral("email.arrived")},
               {QStringLiteral("desktop-entry"), QStringLiteral("solvane")}};
    // As long as the card would stay up.
    n.timeoutMs = alert.code ? 16000 : 8000;
    return n;
}

void AlertNotification::show(const MailAlert &alert)
{
    shown = alert;
    notifications.show(describe(alert));
}

void AlertNotification::act(const QString &key)
{
    if (!shown)
        return;
    // Repeats the conditions under which describe offers archive and copy. An unknown key or an
    // unset callback does nothing.
    if (key == QLatin1String("open") && actions.open)
        actions.open(shown->id);
    else if (key == QLatin1String("archive") && shown->canArchive && actions.archive)
        actions.archive(shown->id);
    else if (key == QLatin1String("read") && actions.markRead)
        actions.markRead(shown->id);
    else if (key == QLatin1String("copy") && shown->code && actions.copy)
        actions.copy(*shown->code);
}

} // namespace solvane
