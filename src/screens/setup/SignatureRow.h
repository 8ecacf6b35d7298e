#pragma once

#include "model/Account.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace solvane {

class AppModel;
class MailStore;

// One account's signatures on the settings page: the text signature's summary and its editor,
// which stores every change made after it opened, and the hand signature's preview with its
// Change and Remove actions (or the offer to make one).
class SignatureRow : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SignatureRowState)
    QML_UNCREATABLE("The settings page makes one per inbox")
    Q_PROPERTY(QString providerID READ providerID NOTIFY accountChanged)
    Q_PROPERTY(QString name READ name NOTIFY accountChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY accountChanged)
    Q_PROPERTY(double summaryOpacity READ summaryOpacity NOTIFY accountChanged)
    Q_PROPERTY(QString editTitle READ editTitle NOTIFY stateChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY stateChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY stateChanged)
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY stateChanged)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY stateChanged)
    Q_PROPERTY(double fillOpacity READ fillOpacity NOTIFY stateChanged)
    Q_PROPERTY(bool showsHandwritten READ showsHandwritten NOTIFY stateChanged)
    Q_PROPERTY(bool showsHandPreview READ showsHandPreview NOTIFY accountChanged)
    Q_PROPERTY(bool handDecodes READ handDecodes NOTIFY accountChanged)
    Q_PROPERTY(QUrl handImage READ handImage NOTIFY accountChanged)
    Q_PROPERTY(QSizeF handSize READ handSize NOTIFY accountChanged)
    Q_PROPERTY(QString undecodableText READ undecodableText CONSTANT)
    Q_PROPERTY(QString handwrittenTitle READ handwrittenTitle CONSTANT)
    Q_PROPERTY(QString handwrittenHelp READ handwrittenHelp CONSTANT)
    Q_PROPERTY(QString changeTitle READ changeTitle CONSTANT)
    Q_PROPERTY(QString removeTitle READ removeTitle CONSTANT)

public:
    SignatureRow(MailStore *store, AppModel *model, const QUuid &accountID, QObject *parent = nullptr);

    QString providerID() const;
    QString name() const;
    QString summary() const;
    static QString summary(const std::optional<QString> &signature);
    double summaryOpacity() const;
    // "Done" while editing; "Edit" with a text signature, "Add" without.
    QString editTitle() const;
    bool editing() const { return editingField; }
    const QString &draft() const { return draftField; }
    // The editor's text: stored at once while the editor is open, as typed (the store
    // normalises it); the value the editor opens with is not stored again.
    void setDraft(const QString &text);
    bool showsPlaceholder() const { return draftField.isEmpty(); }
    static QString placeholder();
    bool hovering() const { return hoveringField; }
    void setHovering(bool value);
    double fillOpacity() const { return hoveringField ? 0.08 : 0.05; }

    bool hasHandSignature() const;
    // "Handwritten" shows only while there is no hand signature and the editor is closed.
    bool showsHandwritten() const;
    // Any stored hand signature shows its row with Change and Remove, one that does not
    // decode with a placeholder instead of the image, so it can still be replaced or removed.
    bool showsHandPreview() const { return hasHandSignature(); }
    bool handDecodes() const;
    // The PNG as a data URL for the view; empty when it does not decode.
    QUrl handImage() const;
    // The preview's size: 0.6 of the stored display size.
    QSizeF handSize() const;
    static QString undecodableText();
    static QString handwrittenTitle() { return QStringLiteral("Handwritten"); }
    static QString handwrittenHelp() { return QStringLiteral("Draw or pick a signature in your own hand"); }
    static QString changeTitle() { return QStringLiteral("Change"); }
    static QString removeTitle() { return QStringLiteral("Remove"); }

    // Edit / Add / Done.
    Q_INVOKABLE void toggleEditing();
    // "Handwritten" and "Change": the hand-signature editor for this account.
    Q_INVOKABLE void changeHandSignature();
    Q_INVOKABLE void removeHandSignature();

Q_SIGNALS:
    void accountChanged();
    void stateChanged();

private:
    std::optional<Account> account() const;
    void save(const QString &text);

    QPointer<MailStore> store;
    QPointer<AppModel> model;
    QUuid id;
    bool editingField = false;
    bool hoveringField = false;
    QString draftField;
};

} // namespace solvane
