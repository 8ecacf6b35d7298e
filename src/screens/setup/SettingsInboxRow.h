#pragma once

#include "model/Account.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace solvane {

class MailStore;

// One inbox on the settings page: its label, address, last problem and sync state, the label
// edited in place and the removal behind its confirmation. The state lasts as long as the
// account is in the store; the page keeps it.
class SettingsInboxRow : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsInboxRowState)
    QML_UNCREATABLE("The settings page makes one per inbox")
    Q_PROPERTY(QString providerID READ providerID NOTIFY accountChanged)
    Q_PROPERTY(QString label READ label NOTIFY accountChanged)
    Q_PROPERTY(QString email READ email NOTIFY accountChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY accountChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY syncingChanged)
    Q_PROPERTY(bool renaming READ renaming NOTIFY stateChanged)
    Q_PROPERTY(QString draftName READ draftName WRITE setDraftName NOTIFY stateChanged)
    Q_PROPERTY(QString renameTitle READ renameTitle NOTIFY stateChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY stateChanged)
    Q_PROPERTY(double buttonsOpacity READ buttonsOpacity NOTIFY stateChanged)
    Q_PROPERTY(double fillOpacity READ fillOpacity NOTIFY stateChanged)
    Q_PROPERTY(bool confirmsRemoval READ confirmsRemoval WRITE setConfirmsRemoval NOTIFY stateChanged)
    Q_PROPERTY(QString removalTitle READ removalTitle NOTIFY accountChanged)
    Q_PROPERTY(QString removalMessage READ removalMessage CONSTANT)
    Q_PROPERTY(QString removeTitle READ removeTitle CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)

public:
    SettingsInboxRow(MailStore *store, const QUuid &accountID, QObject *parent = nullptr);

    QString providerID() const;
    QString label() const;
    QString email() const;
    QString placeholder() const;
    QString problem() const;
    bool syncing() const;

    bool renaming() const { return renamingField; }
    const QString &draftName() const { return draft; }
    void setDraftName(const QString &value);
    QString renameTitle() const;
    bool hovering() const { return hoveringField; }
    void setHovering(bool value);
    double buttonsOpacity() const { return hoveringField || renamingField ? 1 : 0; }
    double fillOpacity() const { return hoveringField ? 0.08 : 0.05; }
    bool confirmsRemoval() const { return confirming; }
    void setConfirmsRemoval(bool value);
    QString removalTitle() const;
    static QString removalMessage();
    // The row's button and the dialog's destructive action.
    static QString removeTitle() { return QStringLiteral("Remove"); }
    static QString cancelTitle() { return QStringLiteral("Cancel"); }

    // "Rename" and "Done": starts a rename with the nickname, or commits the one under way.
    Q_INVOKABLE void toggleRename();
    // Return, the field losing focus, "Done": renames first, then leaves renaming; nothing
    // when no rename is under way, so the focus loss after a commit or an Escape does nothing.
    Q_INVOKABLE void commitRename();
    // Escape: leaves renaming without using the draft.
    Q_INVOKABLE void cancelRename();
    // The dialog's destructive action.
    Q_INVOKABLE void remove();

Q_SIGNALS:
    void accountChanged();
    void problemChanged();
    void syncingChanged();
    void stateChanged();
    // The name field takes the keyboard focus.
    void focusRequested();

private:
    std::optional<Account> account() const;

    QPointer<MailStore> store;
    QUuid id;
    bool renamingField = false;
    bool hoveringField = false;
    bool confirming = false;
    QString draft;
};

} // namespace solvane
