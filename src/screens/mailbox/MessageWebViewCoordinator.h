#pragma once

#include "screens/mailbox/ReaderViewModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QQuickWebEngineProfile>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>

#include <optional>

namespace solvane {

// Drives one message web view: publishes each distinct document once, lets the view load only
// that document, hands clicked web and mail links out, and says whether the page on screen is
// the current document (never a previous one while the next loads or after it failed).
class MessageWebViewCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY htmlChanged)
    Q_PROPERTY(bool remoteImagesAllowed READ remoteImagesAllowed WRITE setRemoteImagesAllowed NOTIFY htmlChanged)
    // A reader whose document and remote-image choice are shown, followed as they change, in
    // place of setting both. The page goes from C++ to C++: passed through a binding, each
    // message's text (megabytes with inlined images) stayed alive in the script engine's heap
    // until it collected.
    Q_PROPERTY(solvane::ReaderViewModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)
    Q_PROPERTY(QUrl documentUrl READ documentUrl NOTIFY documentUrlChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY stateChanged)

public:
    explicit MessageWebViewCoordinator(QObject *parent = nullptr);
    ~MessageWebViewCoordinator() override;

    QString html() const { return pendingHTML; }
    void setHtml(const QString &html);
    bool remoteImagesAllowed() const { return remote; }
    void setRemoteImagesAllowed(bool allowed);
    ReaderViewModel *source() const { return reader; }
    void setSource(ReaderViewModel *reader);
    QQuickWebEngineProfile *profile() const;
    QUrl documentUrl() const { return url; }
    bool loaded() const { return loadedHTML.has_value() && *loadedHTML == pendingHTML && failure.isEmpty(); }
    QString failureText() const { return failure; }
    // The document last shown in full; it changes only once a load has succeeded.
    std::optional<QString> lastLoadedHTML() const { return loadedHTML; }

    // Called by the view once, with its settings object, before any document is handed over.
    Q_INVOKABLE bool configure(QObject *settings);
    Q_INVOKABLE void decide(QWebEngineNavigationRequest *request);
    Q_INVOKABLE void newWindow(QWebEngineNewWindowRequest *request);
    Q_INVOKABLE void loadingChanged(const QWebEngineLoadingInfo &info);
    // "Try Again" after a failed load: the same document once more, under a fresh address.
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void htmlChanged();
    void sourceChanged();
    void documentUrlChanged();
    void stateChanged();
    // A web or mail link the user clicked.
    void linkActivated(const QUrl &url);

private:
    void update();
    void follow();

    QPointer<ReaderViewModel> reader;

    QString pendingHTML;
    bool remote = false;
    bool configured = false;
    // What was published, so the same document is never loaded twice.
    std::optional<std::pair<QString, bool>> published;
    std::optional<QString> loadedHTML;
    QUrl url;
    QString failure;
};

} // namespace solvane
