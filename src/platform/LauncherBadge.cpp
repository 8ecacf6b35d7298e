/*
 * Broadcasts a badge count as a D-Bus signal and remembers the last one handed over, so repeats
 * stop early.
 */
#include "platform/LauncherBadge.h"

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace solvane {

void LauncherBadge::show(qint64 count)
{
    // Empty until a send succeeds, so even a first count of 0 goes out.
    if (sent == count)
        return;
    QDBusConnection bus = SessionBus::connection();
    if (!bus.isConnected())
        return; // no session bus (a headless run): nothing shows a tile, nothing to tell
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/app/solvane/LauncherEntry"), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"));
    const QVariantMap properties{
        {QStringLiteral("count"), QVariant::fromValue<qint64>(count)},
        {QStringLiteral("count-visible"), count != 0},
    };
    signal << QString::fromLatin1(appURI) << properties;
    // Recorded only on success: a failed send is tried again at the next call.
    if (bus.send(signal))
        sent = count;
}

} // namespace solvane
