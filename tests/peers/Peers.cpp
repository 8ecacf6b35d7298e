/*
 * Locates the test certificates and drives the test Dovecot through its doveadm tool. The
 * constructor reads the ports, configuration path and user count from peer.env, and the other
 * methods rely on those values. save(), createMailbox() and status() all go through doveadm(),
 * which runs one process and waits for it.
 */
#include "Peers.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace solvane::testing {

QString peersDir()
{
    return qEnvironmentVariable("SOLVANE_PEERS");
}

QString caCertificate()
{
    return peersDir() + QStringLiteral("/ca/ca.pem");
}

QString serverCertificate(const QString &name)
{
    return peersDir() + QStringLiteral("/ca/") + name + QStringLiteral(".pem");
}

QString serverKey(const QString &name)
{
    return peersDir() + QStringLiteral("/ca/") + name + QStringLiteral(".key");
}

Dovecot::Dovecot()
{
    // Without this file the port stays 0, which is what valid() tests.
    QFile env(peersDir() + QStringLiteral("/dovecot/peer.env"));
    if (!env.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : env.readAll().split('\n')) {
        // Splits at the first "=" only, so a value may itself contain one.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1)).trimmed();
        if (key == "IMAPS_PORT") port = value.toUShort();
        else if (key == "FALLBACK_PORT") fallbackPort = value.toUShort();
        else if (key == "CONFIG") config = value;
        else if (key == "USERS_COUNT") usersCount = value.toInt();
    }
}

Dovecot::User Dovecot::freshUser() const
{
    const QString claims = peersDir() + QStringLiteral("/dovecot/claims/");
    for (int i = 1; i <= usersCount; ++i) {
        // Pads to two digits: 1 gives u01 and 12 gives u12.
        const QString name = QStringLiteral("u%1").arg(i, 2, 10, QLatin1Char('0'));
        QFile claim(claims + name);
        // NewOnly makes the open fail if the file exists. Checking and creating are one step, so
        // two test processes cannot claim the same user.
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return {name, QStringLiteral("pw-") + name};
    }
    return {};
}

QByteArray Dovecot::doveadm(const QStringList &arguments, const QByteArray &input, int *exitCode) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral("doveadm"), QStringList{QStringLiteral("-c"), config} + arguments);
    p.waitForStarted();
    p.write(input);
    // Signals the end of input; a command reading a message from standard input would otherwise
    // keep waiting.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A crash has no meaningful exit code, so it is reported as -1.
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

bool Dovecot::save(const QString &user, const QString &mailbox, const QByteArray &message) const
{
    int code = -1;
    doveadm({QStringLiteral("save"), QStringLiteral("-u"), user, QStringLiteral("-m"), mailbox}, message, &code);
    return code == 0;
}

bool Dovecot::createMailbox(const QString &user, const QString &mailbox) const
{
    int code = -1;
    doveadm({QStringLiteral("mailbox"), QStringLiteral("create"), QStringLiteral("-u"), user, mailbox}, {}, &code);
    return code == 0;
}

qint64 Dovecot::status(const QString &user, const QString &mailbox, const QString &field) const
{
    const QByteArray out = doveadm({QStringLiteral("-f"), QStringLiteral("flow"), QStringLiteral("mailbox"),
                                    QStringLiteral("status"), QStringLiteral("-u"), user, field, mailbox});
    // flow format: "field=value"
    const QByteArray line = out.trimmed();
    const qsizetype eq = line.indexOf('=');
    // "messages=3" gives 3. Output without "=" gives -1, which stays distinct from a true count of
    // 0.
    return eq < 0 ? -1 : line.mid(eq + 1).toLongLong();
}

} // namespace solvane::testing
