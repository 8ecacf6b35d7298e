#include "platform/web/ReaderWebEngine.h"

#include "platform/web/MessageDocuments.h"
#include "platform/web/RemoteContentGuard.h"

#include <QCoreApplication>
#include <QQuickWebEngineProfile>
#include <QtWebEngineQuick>

namespace solvane::ReaderWebEngine {

namespace {

struct Engine
{
    MessageDocuments documents;
    RemoteContentGuard guard{documents};
    QQuickWebEngineProfile profile; // no storage name: off the record
};

Engine *current = nullptr;
bool shutDown = false;

Engine &engine()
{
    if (!current) {
        auto *e = new Engine;
        e->profile.setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
        e->profile.setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
        e->profile.setSpellCheckEnabled(false);
        e->profile.installUrlSchemeHandler(MessageDocuments::scheme, &e->documents);
        e->profile.installUrlSchemeHandler(MessageDocuments::mailScheme, &e->documents);
        e->profile.setUrlRequestInterceptor(&e->guard);
        // Downloads the page asks for are refused: the engine cancels every download request
        // nobody accepts, and attachments are saved by the reader itself.
        // The profile must go before the engine shuts down with the application object.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete current;
            current = nullptr;
            shutDown = true;
        });
        current = e;
    }
    return *current;
}

} // namespace

void prepare()
{
    // The page reaches the accessibility bus only when this is set before the engine starts.
    qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    MessageDocuments::registerScheme();
    QtWebEngineQuick::initialize();
}

QQuickWebEngineProfile *profile()
{
    return &engine().profile;
}

MessageDocuments &documents()
{
    return engine().documents;
}

MessageDocuments *documentsIfRunning()
{
    return shutDown || !current ? nullptr : &current->documents;
}

QStringList configure(QObject *settings)
{
    static const std::pair<const char *, QVariant> values[] = {
        {"javascriptEnabled", false},
        {"javascriptCanOpenWindows", false},
        {"javascriptCanAccessClipboard", false},
        {"pluginsEnabled", false},
        {"pdfViewerEnabled", false},
        {"localStorageEnabled", false},
        {"dnsPrefetchEnabled", false},
        {"hyperlinkAuditingEnabled", false},
        {"localContentCanAccessRemoteUrls", false},
        {"localContentCanAccessFileUrls", false},
        {"autoLoadIconsForPage", false},
        {"touchIconsEnabled", false},
        {"webGLEnabled", false},
        {"errorPageEnabled", false},
        {"focusOnNavigationEnabled", false},
        {"navigateOnDropEnabled", false},
        {"unknownUrlSchemePolicy", 1}, // DisallowUnknownUrlSchemes
    };
    QStringList refused;
    for (const auto &[name, value] : values) {
        if (!settings || !settings->setProperty(name, value) || settings->property(name).toInt() != value.toInt())
            refused.append(QString::fromLatin1(name));
    }
    return refused;
}

} // namespace solvane::ReaderWebEngine
