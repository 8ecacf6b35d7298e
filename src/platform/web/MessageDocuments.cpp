#include "platform/web/MessageDocuments.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace solvane {

const QByteArray MessageDocuments::scheme = QByteArrayLiteral("solvane-message");
const char MessageDocuments::host[] = "message";
const QByteArray MessageDocuments::mailScheme = QByteArrayLiteral("mailto");

MessageDocuments::MessageDocuments(QObject *parent) : QWebEngineUrlSchemeHandler(parent) {}

void MessageDocuments::registerScheme()
{
    // Neither local (local pages may not reach the remote images a user allows) nor secure
    // (the engine would upgrade or drop plain-http images as mixed content).
    // With a host every document is of one site, so the next message loads in the page
    // process of the last; without one each document was a site of its own, and each message
    // waited for a new page process to start.
    QWebEngineUrlScheme definition(scheme);
    definition.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(definition);
    // The engine drops a click on a link of a scheme it does not know before any navigation
    // is asked for; known, a mail link reaches the navigation rule, which hands it out.
    QWebEngineUrlScheme mail(mailScheme);
    mail.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(mail);
}

QString MessageDocuments::key(const QUrl &url)
{
    if (url.scheme().toUtf8() != scheme || url.host() != QLatin1String(host))
        return QString();
    return url.path();
}

QUrl MessageDocuments::publish(const QString &html, bool remoteAllowed)
{
    QByteArray bytes = html.toUtf8();
    if (bytes.size() > maximumBytes)
        return QUrl();
    const QString name = QLatin1Char('/') + QString::number(next++);
    documents.insert(name, Document{std::move(bytes), remoteAllowed});
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme));
    url.setHost(QLatin1String(host));
    url.setPath(name);
    return url;
}

void MessageDocuments::release(const QUrl &url)
{
    documents.remove(key(url));
}

bool MessageDocuments::remoteAllowed(const QUrl &url) const
{
    const auto found = documents.constFind(key(url));
    return found != documents.constEnd() && found->remoteAllowed;
}

void MessageDocuments::requestStarted(QWebEngineUrlRequestJob *job)
{
    const auto found = documents.constFind(key(job->requestUrl()));
    if (job->requestMethod() != "GET" || found == documents.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer; the bytes are shared, not copied.
    auto *buffer = new QBuffer(job);
    buffer->setData(found->bytes);
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
}

} // namespace solvane
