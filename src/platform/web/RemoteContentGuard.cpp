/*
 * Judges each intercepted request by scheme and resource type, after looking up the remote
 * permission of the page it belongs to among the published documents.
 */
#include "platform/web/RemoteContentGuard.h"

#include "platform/web/MessageDocuments.h"

namespace solvane {

// Keeps a reference, so the documents must outlive the guard.
RemoteContentGuard::RemoteContentGuard(const MessageDocuments &documents, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), documents(documents)
{
}

bool RemoteContentGuard::allows(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type, bool remoteAllowed)
{
    const QString scheme = url.scheme().toLower();
    // A document loads only as the page itself, so a message cannot pull another in as a frame or
    // image.
    if (scheme.toUtf8() == MessageDocuments::scheme)
        return type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    if (scheme == QLatin1String("data"))
        return true;
    if (!remoteAllowed || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return type == QWebEngineUrlRequestInfo::ResourceTypeImage
        || type == QWebEngineUrlRequestInfo::ResourceTypeStylesheet
        || type == QWebEngineUrlRequestInfo::ResourceTypeFontResource;
}

void RemoteContentGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // A page that is not published, or no longer is, counts as not allowed.
    const bool remote = documents.remoteAllowed(info.firstPartyUrl());
    if (!allows(info.requestUrl(), info.resourceType(), remote))
        info.block(true);
}

} // namespace solvane
