/*
 * Hands out the session bus only where an address or a socket already points to one.
 */
#include "platform/SessionBus.h"

#include <QFileInfo>

namespace solvane::SessionBus {

bool onlyByAutolaunch()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // With XDG_RUNTIME_DIR=/run/user/1000 the socket looked for is /run/user/1000/bus.
    return runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

QDBusConnection connection()
{
    if (onlyByAutolaunch())
        return QDBusConnection(QStringLiteral("solvane-no-session-bus")); // never connected
    return QDBusConnection::sessionBus();
}

} // namespace solvane::SessionBus
