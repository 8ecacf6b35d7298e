/*
 * Works out what the add-a-mailbox page shows from the host's overrides, the chosen service and
 * the accounts in the store. Nothing derived is kept: the setters, choose(), backToServices() and
 * accountsUpdated() end in changed(), and the view then reads the texts and tiles again. A set
 * provider means that service's form is shown; an empty one means the picker.
 */
#include "screens/setup/AddAccountPage.h"

#include "store/MailStore.h"

namespace solvane {

AddAccountPage::AddAccountPage(QObject *parent) : SetupViewState(parent) {}

void AddAccountPage::accountsUpdated(bool)
{
    Q_EMIT changed();
}

void AddAccountPage::setTitle(std::optional<QString> value)
{
    title = std::move(value);
    Q_EMIT changed();
}

void AddAccountPage::setSubtitle(std::optional<QString> value)
{
    subtitle = std::move(value);
    Q_EMIT changed();
}

void AddAccountPage::setHasCancel(bool value)
{
    hasCancel = value;
    Q_EMIT changed();
}

QString AddAccountPage::headline() const
{
    // The host's title wins whether or not accounts exist.
    if (title)
        return *title;
    if (accountCount() > 0)
        return QStringLiteral("Add an inbox");
    return QStringLiteral("All your inboxes.\nOne calm place.");
}

QString AddAccountPage::intro() const
{
    if (subtitle)
        return *subtitle;
    return QStringLiteral("Free, with no account and no servers of ours. Your computer talks straight to your mail provider, and your mail stays on it.");
}

QString AddAccountPage::privacyLine()
{
    return QStringLiteral("Passwords go in your desktop's keyring. Solvane has no analytics and never sees your mail.");
}

AddAccountPage::Leave AddAccountPage::leave() const
{
    // The host's way back comes first, even when accounts exist and Cancel would also be possible.
    if (hasCancel)
        return Leave::back;
    // Before the first account exists there is nowhere to go back to.
    return accountCount() > 0 ? Leave::cancel : Leave::none;
}

QString AddAccountPage::leaveTitle() const
{
    switch (leave()) {
    case Leave::back: return QStringLiteral("Back");
    case Leave::cancel: return QStringLiteral("Cancel");
    case Leave::none: break;
    }
    return {};
}

void AddAccountPage::cancel()
{
    // Only the window's model is told; the chosen service stays as it was.
    if (model)
        model->setAddingAccount(false);
}

QString AddAccountPage::chosenProvider() const
{
    return provider ? rawValue(*provider) : QString();
}

void AddAccountPage::choose(const QString &providerID)
{
    const std::optional<Provider::ID> id = providerIDFromRaw(providerID);
    // An unknown id or a service that is not ready leaves the current choice in place and sends no
    // signal.
    if (!id || Provider::preset(*id).comingSoon)
        return;
    provider = id;
    Q_EMIT changed();
}

void AddAccountPage::backToServices()
{
    provider.reset();
    Q_EMIT changed();
}

QString AddAccountPage::tileSubtitle(const Provider &provider, const QList<Account> &accounts)
{
    // The order decides which line wins: "Coming soon" hides any count, and a count hides the kind
    // of password. Two accounts of a service read "2 added".
    if (provider.comingSoon)
        return QStringLiteral("Coming soon");
    qsizetype added = 0;
    // Each comparison adds 1 or 0.
    for (const Account &account : accounts)
        added += account.provider == provider.id;
    if (added > 0)
        return QString::number(added) + QStringLiteral(" added");
    if (provider.id == Provider::ID::other)
        return QStringLiteral("Any IMAP mailbox");
    return provider.appPasswordURL ? QStringLiteral("App password") : QStringLiteral("Mailbox password");
}

} // namespace solvane

namespace solvane {

QVariantList AddAccountPage::tiles() const
{
    // Read once for all the tiles; without a store the list is empty and no tile shows a count.
    const QList<Account> accounts = store ? store->accounts() : QList<Account>();
    QVariantList list;
    for (const Provider &provider : Provider::all())
        list << QVariantMap{{QStringLiteral("id"), rawValue(provider.id)},
                            {QStringLiteral("name"), provider.name},
                            {QStringLiteral("subtitle"), tileSubtitle(provider, accounts)},
                            {QStringLiteral("comingSoon"), provider.comingSoon}};
    return list;
}

} // namespace solvane
