#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QCoreApplication>
#include <QObject>
#include <QStringList>

namespace solvane::test {

// A few round trips to the bus daemon with the event loop turning in between, so that calls
// sent before have been dispatched on every connection of this process.
inline void settleBus()
{
    for (int i = 0; i < 3; ++i) {
        QDBusConnection::sessionBus().interface()->serviceOwner(QStringLiteral("org.freedesktop.DBus"));
        QCoreApplication::processEvents();
    }
}

// The sibling day-planner app as the bridge meets it: a connection of its own on the test's
// bus that can own the sibling's name, records the calls it receives and sends actions.
class FakeSibling : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.marlune.mail")

public:
    enum class Answer { ok, error, never };

    explicit FakeSibling(const QString &connectionName)
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    {
        bus.registerObject(QStringLiteral("/net/marlune/mac"), this,
                           QDBusConnection::ExportScriptableSlots);
    }
    ~FakeSibling() override
    {
        bus.unregisterObject(QStringLiteral("/net/marlune/mac"));
        QDBusConnection::disconnectFromBus(bus.name());
    }

    bool takeName(const QString &name = QStringLiteral("net.marlune.mac"))
    {
        return bus.registerService(name);
    }
    bool dropName() { return bus.unregisterService(QStringLiteral("net.marlune.mac")); }
    QString uniqueName() const { return bus.baseService(); }

    // A call to the mail side's endpoint, to the connection that last pinged or alerted us.
    void call(const QString &mailSide, const QString &member, const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(mailSide, QStringLiteral("/net/marlune/mail"),
                                                        QStringLiteral("net.marlune.mac"), member);
        m.setArguments(args);
        bus.asyncCall(m);
    }

    QStringList pings;    // callers' unique names
    QStringList alerts;   // the JSON texts
    Answer answer = Answer::ok;

public Q_SLOTS:
    Q_SCRIPTABLE void ping() { pings << message().service(); }
    Q_SCRIPTABLE void alert(const QString &json)
    {
        alerts << json;
        if (answer == Answer::error)
            sendErrorReply(QDBusError::Failed, QStringLiteral("not now"));
        else if (answer == Answer::never)
            setDelayedReply(true); // and never answered
    }

private:
    QDBusConnection bus;
};

// A desktop notification server on its own connection: records what it is asked to show and
// presses the buttons.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit FakeNotifications(const QString &connectionName)
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    {
        bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                           QDBusConnection::ExportScriptableSlots);
    }
    ~FakeNotifications() override { QDBusConnection::disconnectFromBus(bus.name()); }

    bool takeName() { return bus.registerService(QStringLiteral("org.freedesktop.Notifications")); }
    // Sent from this connection, whether or not it owns the service's name.
    void press(uint id, const QString &key)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << key;
        bus.send(signal);
    }

    struct Shown {
        QString summary;
        QString body;
        QStringList actions;
        int timeout;
    };
    QList<Shown> shown;

public Q_SLOTS:
    Q_SCRIPTABLE uint Notify(const QString &, uint, const QString &, const QString &summary,
                             const QString &body, const QStringList &actions, const QVariantMap &,
                             int timeout)
    {
        shown.append({summary, body, actions, timeout});
        return uint(shown.size()) + 40;
    }

private:
    QDBusConnection bus;
};

} // namespace solvane::test
