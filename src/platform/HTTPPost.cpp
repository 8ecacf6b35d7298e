#include "platform/HTTPPost.h"

#include "platform/TLSTrust.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace solvane {
namespace {

// Errors of the transport itself (connection, TLS, time-out, cancel, proxy): no answer arrived.
// Codes from 200 up stand for HTTP statuses, which the status attribute reports exactly.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

QCoro::Task<std::optional<int>> HTTPPost::send(QUrl url, QByteArray contentType, QByteArray body,
                                               std::chrono::milliseconds timeout)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        co_return std::nullopt;

    // A manager per request: nothing learnt here (cookies, HSTS, connections) outlives it.
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setCookieJar(new QNetworkCookieJar(manager.get()));
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager->setAutoDeleteReplies(false);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setSslConfiguration(tlsConfiguration());
    request.setTransferTimeout(int(timeout.count()));

    std::unique_ptr<QNetworkReply> reply(manager->post(request, body));
    // The body is of no interest; dropping it as it comes keeps a large one out of memory.
    QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(),
                     [r = reply.get()] { r->skip(r->bytesAvailable()); });
    // The transfer time-out only counts silence; this one bounds the whole exchange, so a peer
    // that trickles bytes cannot keep the request open.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    deadline.start(timeout);

    if (!reply->isFinished()) {
        auto finishing = qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
        co_await finishing;
    }
    deadline.stop();

    if (isTransportFailure(reply->error()))
        co_return std::nullopt;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return std::nullopt;
    co_return status.toInt();
}

} // namespace solvane
