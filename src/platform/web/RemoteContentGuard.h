#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace solvane {

class MessageDocuments;

// The second lock behind the documents' content-security policy: a request leaves the machine
// only for a page whose remote images are allowed, and then only for the kinds that policy
// names (images, style sheets, fonts). Requests under the documents' own scheme and data: URIs
// stay in the engine and pass.
class RemoteContentGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    RemoteContentGuard(const MessageDocuments &documents, QObject *parent = nullptr);

    // Whether a request may go ahead, from the engine's description of it.
    static bool allows(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type, bool remoteAllowed);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    const MessageDocuments &documents;
};

} // namespace solvane
