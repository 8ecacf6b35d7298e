#pragma once

#include "app/AppModel.h"
#include "screens/compose/ComposeRules.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>

#include <functional>
#include <optional>

namespace solvane {

// The compose card's state: every field reads and writes the model's draft in place; the card
// itself keeps only whether a direct send runs, the footer's error and the focused field.
class ComposeCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(solvane::AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString title READ title NOTIFY draftChanged)
    Q_PROPERTY(QString to READ to WRITE setTo NOTIFY draftChanged)
    Q_PROPERTY(QString cc READ cc WRITE setCc NOTIFY draftChanged)
    Q_PROPERTY(QString bcc READ bcc WRITE setBcc NOTIFY draftChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY draftChanged)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY draftChanged)
    Q_PROPERTY(bool showsCopies READ showsCopies NOTIFY draftChanged)
    Q_PROPERTY(QString fromText READ fromText NOTIFY draftChanged)
    // "Choose who this is from" while the draft's account is gone; empty otherwise.
    Q_PROPERTY(QString fromPrompt READ fromPrompt NOTIFY draftChanged)
    // The From menu: {id, title} per account in provider order.
    Q_PROPERTY(QVariantList accountChoices READ accountChoices NOTIFY draftChanged)
    Q_PROPERTY(bool chooserEnabled READ chooserEnabled NOTIFY draftChanged)
    Q_PROPERTY(bool showsChooserIndicator READ showsChooserIndicator NOTIFY draftChanged)
    Q_PROPERTY(bool showsHandSignature READ showsHandSignature NOTIFY draftChanged)
    Q_PROPERTY(QString handSignatureSource READ handSignatureSource NOTIFY draftChanged)
    Q_PROPERTY(double handSignatureWidth READ handSignatureWidth NOTIFY draftChanged)
    Q_PROPERTY(double handSignatureHeight READ handSignatureHeight NOTIFY draftChanged)
    Q_PROPERTY(QString placementText READ placementText NOTIFY draftChanged)
    Q_PROPERTY(bool showsPromo READ showsPromo NOTIFY promoChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY stateChanged)
    Q_PROPERTY(QString sendTitle READ sendTitle NOTIFY stateChanged)
    // "to", "cc", "bcc", "subject", "body" or "" (none).
    Q_PROPERTY(QString focusField READ focusField WRITE setFocusField NOTIFY focusFieldChanged)

public:
    explicit ComposeCard(QObject *parent = nullptr);

    AppModel *model() const { return modelField; }
    void setModel(AppModel *model);

    QString title() const;
    QString to() const { return draft().to; }
    void setTo(const QString &text);
    QString cc() const { return draft().cc; }
    void setCc(const QString &text);
    QString bcc() const { return draft().bcc; }
    void setBcc(const QString &text);
    QString subject() const { return draft().subject; }
    void setSubject(const QString &text);
    QString body() const { return draft().body; }
    void setBody(const QString &text);
    bool showsCopies() const { return draft().showsCopies; }

    std::optional<Account> account() const;
    QString fromText() const { return compose::fromText(account()); }
    QString fromPrompt() const;
    QVariantList accountChoices() const;
    bool chooserEnabled() const;
    bool showsChooserIndicator() const;
    bool showsHandSignature() const;
    QString handSignatureSource() const;
    double handSignatureWidth() const;
    double handSignatureHeight() const;
    QString placementText() const { return compose::placementText(draft().body); }
    bool showsPromo() const;

    bool sending() const { return sendingField; }
    const std::optional<QString> &error() const { return errorField; }
    QString errorText() const { return errorField.value_or(QString()); }
    bool hasError() const { return errorField.has_value(); }
    bool canSend() const;
    QString sendTitle() const;
    QString focusField() const { return focusFieldName; }
    void setFocusField(const QString &field);

    // When the card is shown: the cursor goes to To for an empty To and to the body otherwise;
    // an error the draft brought back from a failed delivery shows in the footer.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void discard();
    Q_INVOKABLE void chooseAccount(const QString &accountID);
    Q_INVOKABLE void showCopies();
    Q_INVOKABLE void removeHandSignature();
    Q_INVOKABLE void removePromo();
    // Checks the recipients and hands the message to undo send or sends it at once. A direct
    // send runs on after the card is gone; the task is returned for tests to await.
    std::optional<QCoro::Task<void>> sendMessage();
    Q_INVOKABLE void send();

Q_SIGNALS:
    void modelChanged();
    void draftChanged();
    void promoChanged();
    void stateChanged();
    void focusFieldChanged();

private:
    ComposeDraft draft() const;
    void editDraft(const std::function<void(ComposeDraft &)> &edit);
    void setSending(bool value);
    void setError(const std::optional<QString> &value);
    QCoro::Task<void> sendNow(OutgoingMessage message, Account account, ComposeDraft sent);

    QPointer<AppModel> modelField;
    QList<QMetaObject::Connection> connections;
    bool sendingField = false;
    std::optional<QString> errorField;
    QString focusFieldName;
};

} // namespace solvane
