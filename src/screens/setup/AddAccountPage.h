#pragma once

#include "model/Account.h"
#include "model/Provider.h"
#include "screens/setup/SetupModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace solvane {

class MailStore;

// The page on which a mailbox is added: its headline and intro, the tile of each preset, the
// button that leaves it (if any) and the chosen service. The form for that service replaces
// the picker while one is chosen.
class AddAccountPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(QString leaveTitle READ leaveTitle NOTIFY changed)
    Q_PROPERTY(QString chosenProvider READ chosenProvider NOTIFY changed)
    Q_PROPERTY(QString privacyLine READ privacyLine CONSTANT)

public:
    enum class Leave { none, back, cancel };

    explicit AddAccountPage(QObject *parent = nullptr);

    void setStore(MailStore *store);
    void setModel(SetupModel *model);
    // What the host gives: the onboarding has its own words and a way back.
    void setTitle(std::optional<QString> value);
    void setSubtitle(std::optional<QString> value);
    void setHasCancel(bool value);

    QString headline() const;
    QString intro() const;
    static QString privacyLine();
    Leave leave() const;
    // "Back", "Cancel", or empty when the page cannot be left yet.
    QString leaveTitle() const;
    // Cancel takes the main window back to the mailbox.
    Q_INVOKABLE void cancel();

    // The chosen preset's raw id; empty while the picker shows.
    QString chosenProvider() const;
    Q_INVOKABLE void choose(const QString &providerID);
    Q_INVOKABLE void backToServices();

    // A tile's second line, from the accounts already set up.
    static QString tileSubtitle(const Provider &provider, const QList<Account> &accounts);

Q_SIGNALS:
    void changed();

private:
    int accountCount() const;

    QPointer<MailStore> store;
    QPointer<SetupModel> model;
    QMetaObject::Connection storeConnection;
    std::optional<QString> title;
    std::optional<QString> subtitle;
    bool hasCancel = false;
    std::optional<Provider::ID> provider;
};

} // namespace solvane
