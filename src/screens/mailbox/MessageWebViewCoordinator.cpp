#include "screens/mailbox/MessageWebViewCoordinator.h"

#include "platform/web/MessageDocuments.h"
#include "platform/web/NavigationRule.h"
#include "platform/web/ReaderWebEngine.h"

#include <QQuickWebEngineProfile>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>

namespace solvane {

MessageWebViewCoordinator::MessageWebViewCoordinator(QObject *parent) : QObject(parent) {}

MessageWebViewCoordinator::~MessageWebViewCoordinator()
{
    if (MessageDocuments *documents = ReaderWebEngine::documentsIfRunning(); documents && !url.isEmpty())
        documents->release(url);
}

QQuickWebEngineProfile *MessageWebViewCoordinator::profile() const
{
    return ReaderWebEngine::profile();
}

void MessageWebViewCoordinator::setHtml(const QString &html)
{
    if (html == pendingHTML)
        return;
    pendingHTML = html;
    Q_EMIT htmlChanged();
    update();
}

void MessageWebViewCoordinator::setRemoteImagesAllowed(bool allowed)
{
    if (allowed == remote)
        return;
    remote = allowed;
    Q_EMIT htmlChanged();
    update();
}

void MessageWebViewCoordinator::setSource(ReaderViewModel *viewModel)
{
    if (viewModel == reader)
        return;
    if (reader)
        reader->disconnect(this);
    reader = viewModel;
    if (reader)
        connect(reader, &ReaderViewModel::bodyChanged, this, &MessageWebViewCoordinator::follow);
    Q_EMIT sourceChanged();
    follow();
}

void MessageWebViewCoordinator::follow()
{
    const bool allowed = reader && reader->remoteImagesAllowed();
    const QString html = reader ? reader->document() : QString();
    if (allowed == remote && html == pendingHTML)
        return;
    // Both at once: one after the other, the document would be published twice.
    remote = allowed;
    pendingHTML = html;
    Q_EMIT htmlChanged();
    update();
}

bool MessageWebViewCoordinator::configure(QObject *settings)
{
    const QStringList refused = ReaderWebEngine::configure(settings);
    if (!refused.isEmpty())
        qWarning("Message view settings not taken: %s", qPrintable(refused.join(u' ')));
    configured = true;
    update();
    return refused.isEmpty();
}

void MessageWebViewCoordinator::update()
{
    // Nothing loads before the view's settings are in place: the first load would otherwise
    // run with the engine's defaults (scripts on).
    if (!configured || (published && published->first == pendingHTML && published->second == remote))
        return;
    MessageDocuments &documents = ReaderWebEngine::documents();
    if (!url.isEmpty())
        documents.release(url);
    published = std::pair(pendingHTML, remote);
    // An empty document is nothing to show, not a page to load.
    url = pendingHTML.isEmpty() ? QUrl() : documents.publish(pendingHTML, remote);
    failure = url.isEmpty() && !pendingHTML.isEmpty() ? QStringLiteral("The message is too large to show.") : QString();
    Q_EMIT documentUrlChanged();
    Q_EMIT stateChanged();
}

void MessageWebViewCoordinator::reload()
{
    if (failure.isEmpty())
        return;
    // The failed address may have been released already; forgetting what was published makes
    // update() publish the document again rather than skip it as the one already loading.
    published.reset();
    update();
}

void MessageWebViewCoordinator::decide(QWebEngineNavigationRequest *request)
{
    const NavigationDecision decision =
        decideNavigation(request->url(), request->navigationType(), request->isMainFrame(), url);
    if (decision.accept)
        request->accept();
    else
        request->reject();
    if (decision.openLink)
        Q_EMIT linkActivated(*decision.openLink);
}

void MessageWebViewCoordinator::newWindow(QWebEngineNewWindowRequest *request)
{
    // Never opens a view: the request is simply not taken up.
    if (const auto link = linkForNewWindow(request->requestedUrl(), request->isUserInitiated()))
        Q_EMIT linkActivated(*link);
}

void MessageWebViewCoordinator::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.url() != url || !published)
        return;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        loadedHTML = published->first;
        failure.clear();
        Q_EMIT stateChanged();
    } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
        loadedHTML.reset();
        failure = info.errorString().isEmpty() ? QStringLiteral("The message could not be shown.") : info.errorString();
        Q_EMIT stateChanged();
    }
}

} // namespace solvane
