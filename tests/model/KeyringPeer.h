#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// Points this process at one of the test keyrings started by tests/peers/keyring.sh. Must run
// before the first keyring call: libsecret keeps its first bus connection for the process.
namespace keyringpeer {

inline QByteArray busAddress(const QString &instance)
{
    QFile env(qEnvironmentVariable("SOLVANE_PEERS") + "/keyring/" + instance + "/env");
    if (!env.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = env.readAll().trimmed();
    const QByteArray prefix = "DBUS_SESSION_BUS_ADDRESS=";
    return line.startsWith(prefix) ? line.mid(prefix.size()) : QByteArray();
}

inline bool use(const QString &instance)
{
    const QByteArray address = busAddress(instance);
    if (address.isEmpty())
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    return true;
}

// Runs secret-tool against the same bus, so a test checks the item from outside the program.
inline QString secretTool(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("secret-tool"), arguments);
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(20000);
    return QString::fromUtf8(tool.readAll());
}

} // namespace keyringpeer
