#pragma once

#include "model/MessageSummary.h"

#include "app/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

#include <optional>

namespace solvane {

class ReaderLoad;

// Everything one reader pane shows for one message key, and what its controls do: the header
// texts, the toolbar, the body's state and document, the remote-image decision and the
// attachments. A new key is a new message: its body, failure and load start from nothing.
class ReaderViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(solvane::AppModel *appModel READ appModel WRITE setAppModel NOTIFY messageChanged)
    Q_PROPERTY(QString messageKey READ messageKey WRITE setMessageKey NOTIFY messageKeyChanged)
    Q_PROPERTY(bool found READ found NOTIFY foundChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY messageChanged)
    Q_PROPERTY(QString senderName READ senderName NOTIFY messageChanged)
    Q_PROPERTY(QString senderAddress READ senderAddress NOTIFY messageChanged)
    Q_PROPERTY(QString senderEmail READ senderEmail NOTIFY messageChanged)
    Q_PROPERTY(QString recipientsLine READ recipientsLine NOTIFY messageChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY messageChanged)
    Q_PROPERTY(QString accountTag READ accountTag NOTIFY messageChanged)
    Q_PROPERTY(QVariantList toolbarItems READ toolbarItems NOTIFY messageChanged)
    Q_PROPERTY(bool showsNotSpam READ showsNotSpam NOTIFY messageChanged)
    Q_PROPERTY(QString signInCode READ signInCode NOTIFY messageChanged)
    Q_PROPERTY(QString displayedCode READ displayedCode NOTIFY messageChanged)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY bodyChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY bodyChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY bodyChanged)
    Q_PROPERTY(QString document READ document NOTIFY bodyChanged)
    Q_PROPERTY(QString renderedText READ renderedText NOTIFY bodyChanged)
    Q_PROPERTY(bool remoteImagesAllowed READ remoteImagesAllowed NOTIFY bodyChanged)
    Q_PROPERTY(bool showsRemoteImagesBar READ showsRemoteImagesBar NOTIFY bodyChanged)
    Q_PROPERTY(QVariantList attachments READ attachments NOTIFY bodyChanged)

public:
    explicit ReaderViewModel(QObject *parent = nullptr);
    ~ReaderViewModel() override;

    AppModel *appModel() const { return model; }
    void setAppModel(AppModel *model);
    QString messageKey() const { return key; }
    void setMessageKey(const QString &key);

    bool found() const { return summary.has_value(); }
    QString subject() const;
    QString senderName() const;
    QString senderAddress() const;
    QString senderEmail() const;
    QString recipientsLine() const;
    QString dateText() const;
    QString accountTag() const;
    QVariantList toolbarItems() const;
    bool showsNotSpam() const;
    QString signInCode() const;
    QString displayedCode() const;
    bool hasContent() const;
    bool hasFailure() const;
    QString failureText() const;
    QString document() const;
    QString renderedText() const;
    bool remoteImagesAllowed() const;
    bool showsRemoteImagesBar() const;
    QVariantList attachments() const;

    // The pane appeared: the cached body at once, then the load.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void tryAgain();
    Q_INVOKABLE void runToolbarAction(int action);
    Q_INVOKABLE void showImages();
    Q_INVOKABLE QUrl suggestedTarget(int attachment) const;
    // Writes the attachment where the dialog pointed; a failure becomes a toast.
    Q_INVOKABLE bool saveAttachment(int attachment, const QUrl &target);

Q_SIGNALS:
    void messageChanged();
    // After the new key's message is looked up and its body is gone.
    void messageKeyChanged();
    // Only when the key starts or stops resolving: the reader area decides on it, and a
    // notice on every change of the message (marking it read, for one) would make that
    // decision again while it is still being made.
    void foundChanged();
    void bodyChanged();

private:
    // Announces the message when it changed, or always.
    void lookUp(bool announce);
    void connectModel();
    void bodyArrived();

    // What the body's bindings read, worked out once per body: for a long message each of
    // these took milliseconds, and several bindings read them on every change.
    struct Derived
    {
        std::optional<bool> remoteInHTML;
        std::optional<QVariantList> attachments;
        std::optional<QString> renderedText;
        // The page, with the remote-image decision it was built for.
        std::optional<std::pair<bool, QString>> document;
    };

    QPointer<AppModel> model;
    QString key;
    std::optional<MessageSummary> summary;
    ReaderLoad *load = nullptr;
    mutable Derived derived;
};

} // namespace solvane
