#pragma once

#include "screens/setup/SetupViewState.h"
#include "model/Account.h"
#include "model/Provider.h"
#include "screens/setup/SetupModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace solvane {

class MailStore;

// The page on which a mailbox is added: its headline and intro, the tile of each preset, the
// button that leaves it (if any) and the chosen service. The form for that service replaces
// the picker while one is chosen.
class AddAccountPage : public SetupViewState
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AddAccountPageState) // the view of the same name draws it
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(QString leaveTitle READ leaveTitle NOTIFY changed)
    Q_PROPERTY(bool leavesBack READ leavesBack NOTIFY changed)
    Q_PROPERTY(QString chosenProvider READ chosenProvider NOTIFY changed)
    Q_PROPERTY(QString privacyLine READ privacyLine CONSTANT)
    // The host's own words (empty: the page's) and whether it offers a way back.
    Q_PROPERTY(QString hostTitle READ hostTitle WRITE setHostTitle NOTIFY changed)
    Q_PROPERTY(QString hostSubtitle READ hostSubtitle WRITE setHostSubtitle NOTIFY changed)
    Q_PROPERTY(bool hasCancel READ cancelGiven WRITE setHasCancel NOTIFY changed)
    // One entry per preset, in order: id, name, subtitle, comingSoon.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)

public:
    enum class Leave { none, back, cancel };

    explicit AddAccountPage(QObject *parent = nullptr);

    // What the host gives: the onboarding has its own words and a way back.
    void setTitle(std::optional<QString> value);
    void setSubtitle(std::optional<QString> value);
    void setHasCancel(bool value);

    QString hostTitle() const { return title.value_or(QString()); }
    void setHostTitle(const QString &value) { setTitle(value.isEmpty() ? std::nullopt : std::optional<QString>(value)); }
    QString hostSubtitle() const { return subtitle.value_or(QString()); }
    void setHostSubtitle(const QString &value) { setSubtitle(value.isEmpty() ? std::nullopt : std::optional<QString>(value)); }
    bool cancelGiven() const { return hasCancel; }
    QVariantList tiles() const;

    QString headline() const;
    QString intro() const;
    static QString privacyLine();
    Leave leave() const;
    // The way out is the host's "Back" (else Cancel, when there is one).
    bool leavesBack() const { return leave() == Leave::back; }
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
    void accountsUpdated(bool replaced) override;

    std::optional<QString> title;
    std::optional<QString> subtitle;
    bool hasCancel = false;
    std::optional<Provider::ID> provider;
};

} // namespace solvane
