/*
 * Sends alerts and pings to the sibling over the session bus and admits its calls back. start()
 * exports the slots and sets up the watcher before the first ping, so the answering mailReady()
 * finds its endpoint. That call sets lastReadyField, without which siblingPresent() stays false
 * and mailAction() ignores requests. Accepted actions leave through onAction, and failed alerts
 * through undelivered.
 */
#include "alerts/MarluneBridge.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

using namespace std::chrono_literals;

namespace solvane {

std::optional<MarluneBridge::Action> MarluneBridge::Action::fromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue action = document.object().value(QLatin1String("action"));
    const QJsonValue id = document.object().value(QLatin1String("id"));
    if (!action.isString() || !id.isString())
        return std::nullopt;
    return Action{action.toString(), id.toString()};
}

MarluneBridge::MarluneBridge(QDBusConnection bus, Later delay, QObject *parent)
    : QObject(parent), connection(std::move(bus)), later(std::move(delay))
{
    if (!later)
        later = singleShot;
}

void MarluneBridge::singleShot(std::chrono::milliseconds delay, QObject *context,
                               std::function<void()> task)
{
    // The timer type is named because Qt otherwise uses a coarse timer for delays of two seconds
    // or more.
    QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(task));
}

void MarluneBridge::start()
{
    connection.registerObject(ownPath, this, QDBusConnection::ExportScriptableSlots);
    watcher = new QDBusServiceWatcher(siblingName, connection,
                                      QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &oldOwner, const QString &newOwner) {
                // When the name passes straight from one owner to another, both values are set and
                // siblingQuit is emitted before siblingLaunched.
                if (!oldOwner.isEmpty())
                    Q_EMIT siblingQuit();
                if (newOwner.isEmpty())
                    return;
                Q_EMIT siblingLaunched();
                // The sibling needs a moment to export its own endpoint after taking the name.
                later(3s, this, [this] { ping(); });
            });
    ping();
}

void MarluneBridge::ping()
{
    QDBusMessage call = QDBusMessage::createMethodCall(siblingName, siblingPath, siblingInterface,
                                                       QStringLiteral("ping"));
    // Without this the bus could launch the sibling just to deliver the ping.
    call.setAutoStartService(false);
    connection.send(call);
}

void MarluneBridge::send(const MailAlert &alert)
{
    QDBusMessage call = QDBusMessage::createMethodCall(siblingName, siblingPath, siblingInterface,
                                                       QStringLiteral("alert"));
    call.setAutoStartService(false);
    call << QString::fromUtf8(alert.toJson());
    auto *pending = new QDBusPendingCallWatcher(
        connection.asyncCall(call, int(callTimeout.count())), this);
    // The alert is captured by value because the reply or time-out arrives after send() has
    // returned.
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, pending, alert] {
                pending->deleteLater();
                // A sibling that quit or stopped listening must not swallow the alert.
                if (pending->isError())
                    Q_EMIT undelivered(alert);
            });
}

bool MarluneBridge::siblingPresent() const
{
    // Readiness is tested first, which spares a blocking question to the bus while the sibling has
    // never reported.
    return lastReadyField && connection.interface()
           && connection.interface()->isServiceRegistered(siblingName).value();
}

bool MarluneBridge::callerIsSibling()
{
    if (!calledFromDBus())
        return false;
    const QString caller = message().service();
    // Both values are unique connection names such as ":1.42", so they can be compared directly. A
    // failed lookup gives an empty owner, which the next check refuses.
    const QString owner = connection.interface() ? connection.interface()->serviceOwner(siblingName).value()
                                                 : QString();
    if (!owner.isEmpty() && caller == owner)
        return true;
    sendErrorReply(QDBusError::AccessDenied,
                   QStringLiteral("Only the owner of %1 may call this.").arg(siblingName));
    return false;
}

void MarluneBridge::mailReady()
{
    if (callerIsSibling())
        lastReadyField = QDateTime::currentDateTimeUtc();
}

void MarluneBridge::mailAction(const QString &json)
{
    // The caller is checked first, so a stranger gets the error reply even before the sibling is
    // ready; an early action from the sibling itself is dropped silently.
    if (!callerIsSibling() || !lastReadyField)
        return;
    const QByteArray bytes = json.toUtf8();
    // The limit counts UTF-8 bytes, not characters; exactly 16384 bytes still pass.
    if (bytes.size() > maxActionBytes)
        return;
    const std::optional<Action> action = Action::fromJson(bytes);
    if (action && onAction)
        onAction(*action);
}

} // namespace solvane
