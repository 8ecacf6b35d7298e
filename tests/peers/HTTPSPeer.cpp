/*
 * Gives tests access to the HTTPS server through files the fixture leaves under
 * $SOLVANE_PEERS/https. load() reads the port, url() builds an address containing a token, and
 * requests() reads back what was recorded in that token's folder. The browser functions work
 * likewise through a log file.
 */
#include "HTTPSPeer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace solvane::testing {

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers handle missing and empty alike.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::optional<QString> HTTPSPeer::Request::header(const QString &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return std::nullopt;
}

std::optional<HTTPSPeer> HTTPSPeer::load()
{
    HTTPSPeer peer;
    peer.state = qEnvironmentVariable("SOLVANE_PEERS") + QStringLiteral("/https");
    peer.port = quint16(readAll(peer.state + QStringLiteral("/port")).trimmed().toUInt());
    // A missing, empty or non-numeric port file converts to 0.
    if (peer.port == 0)
        return std::nullopt;
    return peer;
}

QString HTTPSPeer::uniqueToken(const QString &prefix)
{
    // 64 random bits keep parallel test processes apart without any coordination.
    return prefix + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate64(), 16);
}

QUrl HTTPSPeer::url(const QString &what, const QString &token) const
{
    return QUrl(QStringLiteral("https://localhost:%1/%2/%3").arg(port).arg(what, token));
}

QList<HTTPSPeer::Request> HTTPSPeer::requests(const QString &token) const
{
    QList<Request> result;
    const QDir folder(state + QStringLiteral("/requests/") + token);
    // Requests come back in file name order, so age order rests on how the recorded files are
    // named.
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QJsonObject o = QJsonDocument::fromJson(readAll(folder.filePath(name))).object();
        Request r;
        r.requestLine = o.value(QLatin1String("request_line")).toString();
        for (const QJsonValue &h : o.value(QLatin1String("headers")).toArray())
            r.headers.append({h.toArray().at(0).toString(), h.toArray().at(1).toString()});
        // Latin-1 maps each character up to U+00FF to one byte, which restores a binary body
        // carried in JSON text.
        r.body = o.value(QLatin1String("body")).toString().toLatin1();
        result.append(r);
    }
    return result;
}

void HTTPSPeer::installBrowserStub(const QString &log)
{
    const QString stub = qEnvironmentVariable("SOLVANE_SOURCE_DIR") + QStringLiteral("/tests/peers/browser-stub.sh");
    // Qt looks at this variable before BROWSER on Unix desktops, so a value set there would bypass
    // the stub.
    qunsetenv("DEFAULT_BROWSER");
    qputenv("BROWSER", stub.toLocal8Bit());
    qputenv("SOLVANE_BROWSER_LOG", log.toLocal8Bit());
}

QStringList HTTPSPeer::openedPages(const QString &log)
{
    QStringList pages;
    for (const QByteArray &line : readAll(log).split('\n'))
        if (!line.isEmpty())
            pages << QString::fromUtf8(line);
    return pages;
}

} // namespace solvane::testing
