#pragma once

#include "alerts/MailAlert.h"

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class QDBusServiceWatcher;

namespace solvane {

// The mail side of the conversation with the sibling day-planner app over the session bus.
// Alerts and pings go as method calls to the current owner of the sibling's name, never as
// signals, since an alert carries a sign-in code and mail details. The sibling answers with
// method calls on our connection; only calls from the current owner of its name count.
class MarluneBridge : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.marlune.mac")

public:
    // One action the sibling asks for on an alert.
    struct Action {
        QString action;
        QString id;
        bool operator==(const Action &) const = default;
        // Both members are required strings, other members are ignored; nothing otherwise.
        static std::optional<Action> fromJson(const QByteArray &json);
    };

    static inline const QString siblingName = QStringLiteral("net.marlune.mac");
    static inline const QString siblingPath = QStringLiteral("/net/marlune/mac");
    static inline const QString siblingInterface = QStringLiteral("net.marlune.mail");
    static inline const QString ownPath = QStringLiteral("/net/marlune/mail");
    // Longer action texts are refused unread: a real one is a key and a word.
    static constexpr qsizetype maxActionBytes = 16 * 1024;

    using Later = std::function<void(std::chrono::milliseconds, QObject *, std::function<void()>)>;
    // A single-shot timer on the monotonic clock, gone with its context object.
    static void singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> task);

    // `later` runs a task after a delay (a single-shot timer unless a test says otherwise).
    explicit MarluneBridge(QDBusConnection connection = SessionBus::connection(),
                           Later later = {}, QObject *parent = nullptr);

    // Exports the endpoint, watches the sibling's name and pings it.
    void start();
    // Hands the alert to the sibling; an error or a time-out of the call emits `undelivered`,
    // so the alert can still be shown here.
    void send(const MailAlert &alert);

    const std::optional<QDateTime> &lastReady() const { return lastReadyField; }
    // Readiness announced once (it is never forgotten) and the sibling's name has an owner.
    bool siblingPresent() const;

    std::function<void(const Action &)> onAction;
    std::chrono::milliseconds callTimeout{5000};

public Q_SLOTS:
    // Called by the sibling over the bus.
    Q_SCRIPTABLE void mailReady();
    Q_SCRIPTABLE void mailAction(const QString &json);

Q_SIGNALS:
    void undelivered(const solvane::MailAlert &alert);
    // The sibling's name got an owner, or lost it.
    void siblingLaunched();
    void siblingQuit();

private:
    bool callerIsSibling();
    void ping();

    QDBusConnection connection;
    Later later;
    QDBusServiceWatcher *watcher = nullptr;
    std::optional<QDateTime> lastReadyField;
};

} // namespace solvane
