#pragma once

#include "app/MainMenu.h"
#include "screens/setup/SettingsInboxRow.h"
#include "screens/setup/SetupViewState.h"
#include "screens/setup/SignatureRow.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace solvane {

class Preferences;

// The settings page's items, its switch rows and their conditions, and its few actions. The
// page keeps no settings of its own: every switch writes its preference, every button calls
// the store or the application model. The rows of each inbox keep their state here, by account
// id, for as long as the account is in the store.
class SettingsPage : public SetupViewState
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsPageState) // the view of the same name draws it
    // The page's items from top to bottom: "title", "inboxes", "appearance", "inbox",
    // "newMail", "claude", "reading", "writing", "sibling" (only without the sibling app),
    // "privacy", "footer".
    Q_PROPERTY(QStringList items READ items NOTIFY changed)
    Q_PROPERTY(QStringList accountIDs READ accountIDs NOTIFY accountIDsChanged)
    Q_PROPERTY(QString forgetLabel READ forgetLabel NOTIFY changed)
    Q_PROPERTY(QString footer READ footer CONSTANT)
    // The page's fixed words by name (section titles as written, buttons, explanations).
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    struct SwitchRow {
        QString section;
        QString title;
        QString description;
        QString preference; // the property of Preferences it binds
    };

    // What the page asks of the desktop; each empty member means the real facility.
    struct Desktop {
        // The installed desktop file of an application id, "" when none is installed.
        std::function<QString(const QString &desktopID)> findApplication;
        // Whether the screen the notch is drawn on has a camera notch; none without a screen.
        std::function<std::optional<bool>()> screenHasNotch;
    };

    explicit SettingsPage(QObject *parent = nullptr);
    ~SettingsPage() override;

    void setPreferences(Preferences *preferences);
    void setDesktop(Desktop desktop) { desktopField = std::move(desktop); Q_EMIT changed(); }

    QStringList items() const;
    QStringList accountIDs() const;
    // The switch rows of a section as the page shows them now, in order.
    QList<SwitchRow> switchRows(const QString &section) const;
    // The same for the view: [{title, description, preference}].
    Q_INVOKABLE QVariantList rows(const QString &section) const;
    Q_INVOKABLE void setSwitch(const QString &preference, bool value);

    bool siblingInstalled() const;
    bool showsRestingNotch() const;
    // "" while there is no sender rule (the button is not shown).
    QString forgetLabel() const;
    static QString forgetLabel(qsizetype ruleCount);
    static QString undoSendDescription(int seconds);
    static QString footer(const QString &version = QStringLiteral(SOLVANE_VERSION));
    static QVariantMap texts();
    static QStringList privacyLines();
    // Section titles are stored as written and shown upper case.
    Q_INVOKABLE static QString header(const QString &title) { return title.toUpper(); }

    Q_INVOKABLE SettingsInboxRow *inboxRow(const QString &accountID);
    Q_INVOKABLE SignatureRow *signatureRow(const QString &accountID);

    Q_INVOKABLE void addInbox();
    Q_INVOKABLE void forgetSenderRules();
    // The menu's "preview new mail" command, which the window's announcer answers; nothing
    // without a menu or an announcer.
    Q_INVOKABLE void previewNotch(solvane::MainMenu *menu);

Q_SIGNALS:
    void changed();
    void accountIDsChanged();

private:
    void accountsUpdated(bool replaced) override;

    QPointer<Preferences> preferences;
    Desktop desktopField;
    QStringList idsCache;
    QHash<QUuid, SettingsInboxRow *> inboxRows;
    QHash<QUuid, SignatureRow *> signatureRows;
    QList<QMetaObject::Connection> preferenceConnections;
};

} // namespace solvane
