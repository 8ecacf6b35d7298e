#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include "support/WindowManager.h"

namespace solvane::test {

// Runs a tool and hands back what it printed, keeping the event loop going meanwhile (xclip
// asks this process for the selection).
inline QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted())
        return {};
    QDeadlineTimer deadline(10000);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    return p.readAllStandardOutput();
}

using testing::startWindowManager;

// Waits until somebody owns `name` on the session bus.
inline bool waitForBusName(const QString &name)
{
    return QTest::qWaitFor([&] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
    }, 10000);
}

// dbus-monitor's output cut into messages: a header line and its arguments (a string
// argument may run over several lines).
inline QList<QByteArray> busMessages(const QByteArray &traffic)
{
    QList<QByteArray> out;
    for (const QByteArray &line : traffic.split('\n')) {
        const bool header = line.startsWith("method call time=") || line.startsWith("method return time=")
                            || line.startsWith("signal time=") || line.startsWith("error time=");
        if (header)
            out.append(line);
        else if (!out.isEmpty())
            out.back() += '\n' + line;
    }
    return out;
}

} // namespace solvane::test
