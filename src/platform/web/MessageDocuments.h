#pragma once

#include <QHash>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace solvane {

// Serves the reader's documents to the web engine under a private scheme. A document is
// published under a fresh address and answered from memory for as long as it stays published;
// anything else under the scheme fails. Loading HTML straight into the view would pass it as
// a data: URL, which the engine cuts at 2 MB, and messages with inlined images pass that easily.
class MessageDocuments : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static const QByteArray scheme;
    static const char host[];
    // Also handled here, only to be refused: see registerScheme.
    static const QByteArray mailScheme;
    // A bound on one document, far above any real message.
    static constexpr qsizetype maximumBytes = 64 * 1024 * 1024;

    explicit MessageDocuments(QObject *parent = nullptr);

    // Registers the scheme with the engine; must run before the application object exists.
    static void registerScheme();

    // An empty address when the document is over the bound.
    QUrl publish(const QString &html, bool remoteAllowed);
    void release(const QUrl &url);
    // Whether the page at `url` (a published document) may load remote images, style sheets
    // and fonts.
    bool remoteAllowed(const QUrl &url) const;
    qsizetype count() const { return documents.size(); }

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    struct Document
    {
        QByteArray bytes;
        bool remoteAllowed = false;
    };
    static QString key(const QUrl &url);

    QHash<QString, Document> documents;
    quint64 next = 1;
};

} // namespace solvane
