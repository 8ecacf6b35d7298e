/*
 * Reads what the test SMTP server leaves under $SOLVANE_PEERS/smtp. load() takes the ports and
 * password from ports.json and notes the mail folder, where received() then looks up one login's
 * messages. Tests that log in with a name from uniqueLogin() see only their own mail.
 */
#include "SMTPPeer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace solvane::testing {

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::optional<SMTPPeer> SMTPPeer::load()
{
    const QString state = qEnvironmentVariable("SOLVANE_PEERS") + QStringLiteral("/smtp");
    const QJsonObject ports = QJsonDocument::fromJson(readAll(state + "/ports.json")).object();
    // A missing file and malformed JSON both end up as an empty object here.
    if (ports.isEmpty())
        return std::nullopt;
    SMTPPeer peer;
    peer.starttls = quint16(ports.value("starttls").toInt());
    peer.tls = quint16(ports.value("tls").toInt());
    peer.loginOnly = quint16(ports.value("loginonly").toInt());
    peer.password = ports.value("password").toString();
    peer.mailFolder = state + QStringLiteral("/mail");
    return peer;
}

QString SMTPPeer::uniqueLogin(const QString &prefix)
{
    return prefix + QLatin1Char('-')
           + QString::number(QRandomGenerator::global()->generate64(), 16);
}

QList<SMTPPeer::Received> SMTPPeer::received(const QString &login) const
{
    QList<Received> result;
    const QDir folder(mailFolder + QLatin1Char('/') + login);
    const QStringList envelopes = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &name : envelopes) {
        // Drops the five characters of ".json" to find the message beside its envelope: 1.json
        // leads to 1.eml.
        const QString stem = name.chopped(5);
        result.append({readAll(folder.filePath(stem + ".eml")),
                       QJsonDocument::fromJson(readAll(folder.filePath(name))).object()});
    }
    return result;
}

} // namespace solvane::testing
