/*
 * Builds the ready screen's texts from the store's accounts each time they are read. Nothing is
 * cached, so accountsUpdated only has to emit changed for the view to read them all again.
 */
#include "screens/setup/ReadyScreen.h"

#include "store/MailStore.h"

namespace solvane {

ReadyScreen::ReadyScreen(QObject *parent) : SetupViewState(parent) {}

void ReadyScreen::accountsUpdated(bool)
{
    Q_EMIT changed();
}

QString ReadyScreen::subtitle() const
{
    // Written for one inbox and reused for several.
    static const QString rest = QStringLiteral(" is in, and your newest mail is on its way. A few last choices, all of them easy to change later in Settings.");
    const qsizetype count = store ? store->accounts().size() : 0;
    // One inbox is named by its address, not its label: that is what the user just typed.
    if (count == 1)
        return store->accounts().first().email + rest;
    // Drops the leading " is" and puts " inboxes are" in its place, so three accounts give "3
    // inboxes are in, and your newest mail…". Without a store the count is 0.
    return QString::number(count) + QStringLiteral(" inboxes are") + rest.mid(QStringLiteral(" is").size());
}

QString ReadyScreen::accountsLabel() const
{
    if (!store || store->accounts().isEmpty())
        return {};
    const QList<Account> &accounts = store->accounts();
    const QString first = store->displayName(accounts.first());
    if (accounts.size() == 1)
        return first;
    // The first account is named and the rest counted: three accounts give the first label and "2
    // more".
    return first + QStringLiteral(" and ") + QString::number(accounts.size() - 1) + QStringLiteral(" more");
}

QStringList ReadyScreen::markProviders() const
{
    QStringList ids;
    if (!store)
        return ids;
    // mid() stops at the end of a shorter list, so two accounts give two marks and eight give six.
    for (const Account &account : store->accounts().mid(0, maxMarks))
        ids << rawValue(account.provider);
    return ids;
}

bool ReadyScreen::showsAccountsRow() const
{
    return store && !store->accounts().isEmpty();
}

} // namespace solvane
