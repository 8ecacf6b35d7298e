#pragma once

#include "screens/mailbox/SidebarModelLink.h"
#include "screens/mailbox/ProviderGroupRows.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace solvane {

class AppModel;

// What the sidebar shows, from the model's page, scope, folds and add-account flag and the
// store's accounts, counts and problems; every click goes back to the model or the store.
class SidebarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(solvane::AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool hasAccounts READ hasAccounts NOTIFY changed)
    // Each page row: page, title, symbol, trailingKind, trailingText, selected.
    Q_PROPERTY(QVariantList pageRows READ pageRows NOTIFY changed)
    Q_PROPERTY(bool settingsSelected READ settingsSelected NOTIFY changed)
    Q_PROPERTY(bool addInboxSelected READ addInboxSelected NOTIFY changed)
    Q_PROPERTY(bool addInboxIconQuiet READ addInboxIconQuiet NOTIFY changed)
    Q_PROPERTY(solvane::ProviderGroupRows *groups READ groups CONSTANT)
    Q_PROPERTY(QString newMessageShortcut READ newMessageShortcut CONSTANT)
    Q_PROPERTY(QString settingsShortcut READ settingsShortcut CONSTANT)
    Q_PROPERTY(QString newMessageTitle READ newMessageTitle CONSTANT)
    Q_PROPERTY(QString inboxesTitle READ inboxesTitle CONSTANT)
    Q_PROPERTY(QString addInboxTitle READ addInboxTitle CONSTANT)
    Q_PROPERTY(QString addInboxHelp READ addInboxHelp CONSTANT)
    Q_PROPERTY(QString settingsTitle READ settingsTitle CONSTANT)
    // Folding's own spring (response 0.3, damping 0.86), or ease-in-out 0.15 s with reduced
    // motion; read at each fold.
    Q_PROPERTY(int foldDuration READ foldDuration NOTIFY foldMotionChanged)
    Q_PROPERTY(QEasingCurve foldEasing READ foldEasing NOTIFY foldMotionChanged)

public:
    explicit SidebarState(QObject *parent = nullptr);

    AppModel *model() const { return appModel; }
    void setModel(AppModel *model);

    bool hasAccounts() const { return flags.hasAccounts; }
    QVariantList pageRows() const { return pages; }
    bool settingsSelected() const { return flags.settingsSelected; }
    bool addInboxSelected() const { return flags.addInboxSelected; }
    bool addInboxIconQuiet() const { return flags.addInboxIconQuiet; }
    ProviderGroupRows *groups() const { return groupRows; }
    static QString newMessageShortcut();
    static QString settingsShortcut();
    static QString newMessageTitle();
    static QString inboxesTitle();
    static QString addInboxTitle();
    static QString addInboxHelp();
    static QString settingsTitle();
    static int foldDuration();
    static QEasingCurve foldEasing();

    // The sidebar's actions.
    Q_INVOKABLE void newMessage();
    Q_INVOKABLE void showPage(const QString &page);
    Q_INVOKABLE void addInbox();
    Q_INVOKABLE void openSettings();
    // The rows of the "Inboxes" section, by their place in `groups`.
    Q_INVOKABLE void selectRow(int row);
    Q_INVOKABLE void toggleFold(int row);
    Q_INVOKABLE void newMessageFrom(int row);
    Q_INVOKABLE void checkMail(int row);

    Q_INVOKABLE void update();

Q_SIGNALS:
    void changed();
    void modelChanged();
    void foldMotionChanged();

private:
    const ProviderGroupRow *rowAt(int row) const;

    QPointer<AppModel> appModel;
    ProviderGroupRows *groupRows;
    struct Flags {
        bool hasAccounts = false;
        bool settingsSelected = false;
        bool addInboxSelected = false;
        bool addInboxIconQuiet = false;
        bool operator==(const Flags &) const = default;
    };
    Flags flags;
    QVariantList pages;
    SidebarModelLink link;
};

} // namespace solvane
