/*
 * Supplies the settings page with its sections, switches and texts, and keeps one state object per
 * inbox. accountsUpdated follows the store: it refreshes the list of ids and drops the rows of
 * accounts that are gone, while inboxRow and signatureRow create a row the first time it is asked
 * for. Switches are described by name and written back by the same name through setSwitch. Which
 * of them show depends on the preferences, the screen and whether the sibling application is
 * installed.
 */
#include "screens/setup/SettingsPage.h"

#include "app/MainMenu.h"
#include "app/SiblingHandOff.h"
#include "model/Preferences.h"
#include "screens/setup/SettingsInboxRow.h"
#include "screens/setup/SignatureRow.h"
#include "store/MailStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

namespace solvane {

namespace {

// The notch switch is described by one of these two texts, picked in switchRows by whether the
// sibling is installed.
const QString notchWithSibling = QStringLiteral(
    "Important mail drops down from the top of the screen for a few seconds. While Marlune is open, it shows in Marlune's island instead, so there's only ever one.");
const QString notchAlone = QStringLiteral(
    "Important mail drops down from the notch for a few seconds. Computers without a notch get one drawn at the top of the screen.");

QString installedApplication(const QString &desktopID)
{
    // Gives the path of the application's desktop entry in the user's or the system's data
    // folders, or an empty string when there is none.
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("applications/") + desktopID);
}

// No screen here reports a camera notch: a screen, when there is one, has none.
std::optional<bool> primaryScreenHasNotch()
{
    // No value means there is no screen to ask, as in a program without a GUI. showsRestingNotch
    // treats that differently from false.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || !QGuiApplication::primaryScreen())
        return std::nullopt;
    return false;
}

// Drops the rows of accounts that left the store.
template <typename Row>
void keepOnly(QHash<QUuid, Row *> &rows, const QSet<QUuid> &ids)
{
    // The loop has no step of its own because erase() already returns the next entry; advancing
    // after it as well would skip one.
    for (auto it = rows.begin(); it != rows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // Deleted later, not at once: the removal may have been started from a method of this very
        // row, which still has to return.
        it.value()->deleteLater();
        it = rows.erase(it);
    }
}

} // namespace

SettingsPage::SettingsPage(QObject *parent) : SetupViewState(parent)
{
    // A new application brings its own preferences, and losing the application clears them.
    connect(this, &SetupViewState::appChanged, this,
            [this] { setPreferences(app() ? app()->preferences() : nullptr); });
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::setPreferences(Preferences *value)
{
    // Cuts the ties to the previous object, so that only the current preferences can make the page
    // read again.
    for (const QMetaObject::Connection &connection : std::as_const(preferenceConnections))
        disconnect(connection);
    preferenceConnections.clear();
    preferences = value;
    if (value) {
        // What decides which rows show and what the Forget button says.
        preferenceConnections << connect(value, &Preferences::notchAlertsChanged, this, &SettingsPage::changed)
                              << connect(value, &Preferences::senderRulesChanged, this, &SettingsPage::changed);
    }
    Q_EMIT changed();
}

void SettingsPage::accountsUpdated(bool)
{
    // The set decides which rows survive, and the list keeps the order the page shows. Without a
    // store both stay empty, so all rows are dropped.
    QSet<QUuid> ids;
    QStringList list;
    if (store)
        for (const Account &account : store->orderedAccounts()) {
            ids.insert(account.id);
            list << account.id.toString(QUuid::WithoutBraces);
        }
    keepOnly(inboxRows, ids);
    keepOnly(signatureRows, ids);
    // A signature typed or a name changed keeps the list: the rows stay, with their focus.
    if (list != idsCache) {
        // Stored before the signal, because the view answers it by reading accountIDs() and asking
        // for rows, and both depend on this list. The comparison minds order, so moving an inbox
        // also counts as a change.
        idsCache = list;
        Q_EMIT accountIDsChanged();
    }
}

QStringList SettingsPage::accountIDs() const
{
    return idsCache;
}

QStringList SettingsPage::items() const
{
    // Names of the page's blocks from top to bottom. Several of them are also the section names
    // that switchRows filters by.
    QStringList list{QStringLiteral("title"), QStringLiteral("inboxes"), QStringLiteral("appearance"),
                     QStringLiteral("inbox"), QStringLiteral("newMail"), QStringLiteral("claude"),
                     QStringLiteral("reading"), QStringLiteral("writing")};
    // The block about the sibling application is left out once that application is installed.
    if (!siblingInstalled())
        list << QStringLiteral("sibling");
    list << QStringLiteral("privacy") << QStringLiteral("footer");
    return list;
}

bool SettingsPage::siblingInstalled() const
{
    // Asked afresh each time: nothing tells the page when an application is installed.
    auto find = desktopField.findApplication;
    // A lookup set on the page comes first, then the one from the application's environment, and
    // last the real search of the data folders.
    if (!find && app())
        find = app()->environment().desktop.findApplication; // the model's own desktop, in tests
    if (!find)
        find = installedApplication;
    return !find(siblingAppDesktopID()).isEmpty();
}

bool SettingsPage::showsRestingNotch() const
{
    // The screen is asked only while notch alerts are on.
    if (!preferences || !preferences->notchAlerts())
        return false;
    const auto query = desktopField.screenHasNotch ? desktopField.screenHasNotch : primaryScreenHasNotch;
    const std::optional<bool> hasNotch = query();
    // True only when a screen is known to have no notch. With alerts on, an answer of false shows
    // the switch, while true or no answer hides it.
    return hasNotch.has_value() && !*hasNotch;
}

QList<SettingsPage::SwitchRow> SettingsPage::switchRows(const QString &section) const
{
    // Ten seconds stands in for the setting while no application is set.
    const int seconds = app() ? app()->undoWindowSeconds() : 10;
    // The full list is built on each call, so the undo seconds and the notch text are current. Its
    // order is the order within a section.
    const QList<SwitchRow> all{
        {QStringLiteral("inbox"), QStringLiteral("Smart Inbox"),
         QStringLiteral("Mail from people and anything about your security goes to Important. Newsletters, receipts and notifications wait in Other. Right-click a message to always file its sender."),
         QStringLiteral("smartInbox")},
        {QStringLiteral("newMail"), QStringLiteral("Show new mail in the notch"),
         siblingInstalled() ? notchWithSibling : notchAlone, QStringLiteral("notchAlerts")},
        {QStringLiteral("newMail"), QStringLiteral("Keep a notch at the top of the screen"),
         QStringLiteral("This screen has no notch, so Solvane draws a small one in the middle of the menu bar for new mail to drop down from. Click it to open Solvane."),
         QStringLiteral("restingNotch")},
        {QStringLiteral("newMail"), QStringLiteral("Copy sign-in codes"),
         QStringLiteral("When a one-time code arrives, it goes straight to the clipboard. Paste it where you're signing in."),
         QStringLiteral("copyCodes")},
        {QStringLiteral("reading"), QStringLiteral("Load remote images"),
         QStringLiteral("Images from the web can tell a sender when you opened their email. When this is off, they wait for a click."),
         QStringLiteral("loadRemoteImages")},
        {QStringLiteral("writing"), QStringLiteral("Undo Send"), undoSendDescription(seconds),
         QStringLiteral("undoSend")},
        {QStringLiteral("writing"), QStringLiteral("Add “Sent with Solvane” to messages"),
         QStringLiteral("One short line under what you write, below your signature. It's how other people hear about the app."),
         QStringLiteral("addSignature")},
    };
    QList<SwitchRow> shown;
    // The section is compared first, so the screen is not asked for the other sections. "newMail"
    // gives notchAlerts, then restingNotch if it applies, then copyCodes.
    for (const SwitchRow &row : all)
        if (row.section == section && (row.preference != QLatin1String("restingNotch") || showsRestingNotch()))
            shown << row;
    return shown;
}

QVariantList SettingsPage::rows(const QString &section) const
{
    // The same rows as maps, since QML can read a map's keys but not the fields of a plain struct.
    QVariantList list;
    for (const SwitchRow &row : switchRows(section))
        list << QVariantMap{{QStringLiteral("title"), row.title},
                            {QStringLiteral("description"), row.description},
                            {QStringLiteral("preference"), row.preference}};
    return list;
}

void SettingsPage::setSwitch(const QString &preference, bool value)
{
    // Only the page's own switches: a name from elsewhere writes nothing.
    static const QStringList known{QStringLiteral("smartInbox"), QStringLiteral("notchAlerts"),
                                   QStringLiteral("restingNotch"), QStringLiteral("copyCodes"),
                                   QStringLiteral("loadRemoteImages"), QStringLiteral("undoSend"),
                                   QStringLiteral("addSignature")};
    // setProperty would accept an unknown name too and create a dynamic property on the object,
    // which is why the list is consulted first.
    if (preferences && known.contains(preference))
        preferences->setProperty(preference.toLatin1().constData(), value);
}

QString SettingsPage::forgetLabel() const
{
    // Without preferences the count is 0, which gives an empty label.
    return forgetLabel(preferences ? preferences->senderRules().size() : 0);
}

QString SettingsPage::forgetLabel(qsizetype ruleCount)
{
    if (ruleCount <= 0)
        return {};
    // One rule gives "Forget 1 sender rule", three give "Forget 3 sender rules".
    return QStringLiteral("Forget ") + QString::number(ruleCount) + QStringLiteral(" sender rule")
           + (ruleCount == 1 ? QString() : QStringLiteral("s"));
}

QString SettingsPage::undoSendDescription(int seconds)
{
    return QStringLiteral("Mail waits ") + QString::number(seconds)
           + QStringLiteral(" seconds before it goes, so you can take it back. Click Undo or press Ctrl+Z.");
}

QString SettingsPage::footer(const QString &version)
{
    return QStringLiteral("Solvane ") + version;
}

QStringList SettingsPage::privacyLines()
{
    return {QStringLiteral("No Solvane server: your computer connects to your mail providers directly, over TLS."),
            QStringLiteral("No account, no analytics, no tracking."),
            QStringLiteral("Passwords are kept in your desktop's keyring. Mail is stored only on this computer.")};
}

QVariantMap SettingsPage::texts()
{
    // Fixed headings and descriptions by key. The section names double as keys for their headings,
    // so a renamed section needs its key renamed as well.
    return {{QStringLiteral("title"), QStringLiteral("Settings")},
            {QStringLiteral("inboxes"), QStringLiteral("Inboxes")},
            {QStringLiteral("addInbox"), QStringLiteral("Add an inbox")},
            {QStringLiteral("appearance"), QStringLiteral("Appearance")},
            {QStringLiteral("lightOrDark"), QStringLiteral("Light or dark")},
            {QStringLiteral("appearanceDescription"),
             QStringLiteral("Auto follows your computer. Light and Dark keep Solvane that way, whatever the time of day.")},
            {QStringLiteral("inbox"), QStringLiteral("Inbox")},
            {QStringLiteral("newMail"), QStringLiteral("New mail")},
            {QStringLiteral("showMe"), QStringLiteral("Show me")},
            {QStringLiteral("claude"), QStringLiteral("Claude")},
            {QStringLiteral("reading"), QStringLiteral("Reading")},
            {QStringLiteral("writing"), QStringLiteral("Writing")},
            {QStringLiteral("signatures"), QStringLiteral("Signatures")},
            {QStringLiteral("signaturesDescription"),
             QStringLiteral("Added under new messages, replies and forwards from each inbox. Change From while writing and it swaps.")},
            {QStringLiteral("sibling"), QStringLiteral("Marlune")},
            {QStringLiteral("privacy"), QStringLiteral("Privacy")},
            {QStringLiteral("privacyLines"), privacyLines()},
            {QStringLiteral("privacyDot"), QStringLiteral("·")}};
}

SettingsInboxRow *SettingsPage::inboxRow(const QString &accountID)
{
    const QUuid id(accountID);
    // Checked before the hash is touched, because operator[] would add an entry for an unknown id.
    // The text must match the form in idsCache, without braces; the same id in braces is refused.
    if (!store || !idsCache.contains(accountID))
        return nullptr;
    // A reference to the hash's own slot: a new key starts as null, and filling the row in below
    // stores it. Later calls return the same object, so a rename under way is kept.
    SettingsInboxRow *&row = inboxRows[id];
    if (!row)
        row = new SettingsInboxRow(store, id, this);
    return row;
}

SignatureRow *SettingsPage::signatureRow(const QString &accountID)
{
    const QUuid id(accountID);
    if (!store || !idsCache.contains(accountID))
        return nullptr;
    SignatureRow *&row = signatureRows[id];
    // Built with the application set at the first request; later requests return this same object.
    if (!row)
        row = new SignatureRow(store, app(), id, this);
    return row;
}

void SettingsPage::addInbox()
{
    // Only raises the flag on the setup model; the page itself adds no account.
    if (model)
        model->setAddingAccount(true);
}

void SettingsPage::forgetSenderRules()
{
    // An empty list forgets every rule at once, after which forgetLabel() is empty.
    if (preferences)
        preferences->setSenderRules({});
}

void SettingsPage::previewNotch(MainMenu *menu)
{
    // The preview runs as a menu command, so the page needs no notch code of its own.
    if (menu)
        menu->perform(MainMenu::Command::previewNotch);
}

} // namespace solvane
