// Adding, removing and editing accounts, keeping accounts, snapshots, sessions, problems, the
// keyring and the accounts file in step.
#include "store/MailStore.h"

#include "model/Keychain.h"
#include "store/DuplicateAccount.h"
#include "store/KeychainFailure.h"

#include <QCoroFuture>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>

namespace solvane {

Account *MailStore::findAccount(const QUuid &accountID)
{
    for (Account &account : accountsField) {
        if (account.id == accountID)
            return &account;
    }
    return nullptr;
}

void MailStore::saveAccounts()
{
    if (!isDemoField)
        MailCache::saveAccounts(accountsField);
}

bool MailStore::isCurrent(const QUuid &accountID, const AccountSession *session) const
{
    const auto it = sessionsField.constFind(accountID);
    return it != sessionsField.cend() && it->get() == session;
}

QCoro::Task<void> MailStore::addAccount(Account account, QString password)
{
    QPointer<MailStore> self(this);
    const QString address = account.email.toLower();
    auto isStored = [&] {
        for (const Account &existing : accountsField)
            if (existing.email.toLower() == address)
                return true;
        return false;
    };
    // The sign-in test takes seconds: an address already being added is refused now, and the
    // list is checked again once the test is through, so neither a second form nor a second
    // Connect while the first test runs ends in two accounts.
    if (addingAddresses.contains(address) || isStored())
        throw DuplicateAccount(account.email);
    addingAddresses.insert(address);
    const auto settled = qScopeGuard([&] {
        if (self)
            self->addingAddresses.remove(address);
    });
    // The sign-in test comes first: until it passed, nothing is stored anywhere.
    QFuture<QString> signIn = AccountSession::verify(account, password, env.timeout);
    account.username = co_await signIn;
    if (!self)
        co_return;
    if (isStored())
        throw DuplicateAccount(account.email);
    if (const std::optional<KeychainError> refused = Keychain::savePassword(password, account.id))
        throw KeychainFailure(*refused);
    accountsField.append(account);
    Q_EMIT accountsChanged();
    saveAccounts();
    setSnapshot(account.id, MailCache::FolderSnapshot{});
    const std::shared_ptr<AccountSession> session = makeSession(account, std::nullopt);
    session->readPasswordAhead(password); // the one just saved: the first sync reads no keyring
    setSession(account.id, session);
    const QList<MailboxKind> inbox{MailboxKind::inbox};
    co_await sync(account.id, inbox);
}

void MailStore::removeAccount(const QUuid &accountID)
{
    // Queued behind whatever the session is doing, so LOGOUT never interrupts an exchange;
    // removal does not wait for it.
    if (const std::shared_ptr<AccountSession> session = sessionsField.value(accountID))
        session->close();
    accountsField.removeIf([&](const Account &a) { return a.id == accountID; });
    Q_EMIT accountsChanged();
    removeSnapshot(accountID);
    removeSession(accountID);
    removeProblem(accountID);
    if (syncingField.contains(accountID))
        removeSyncing(accountID); // a sync still running for it ends without a trace
    syncingKinds.remove(accountID);
    unsavedSyncs.remove(accountID);
    Keychain::deletePassword(accountID);
    MailCache::removeAccountFiles(accountID);
    saveAccounts();
    updateDockBadge();
}

void MailStore::rename(const QUuid &accountID, const QString &name)
{
    Account *account = findAccount(accountID);
    if (!account)
        return;
    qsizetype begin = 0, end = name.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(name[begin]))
        ++begin;
    while (end > begin && blank(name[end - 1]))
        --end;
    const QString trimmed = name.mid(begin, end - begin);
    account->nickname = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    Q_EMIT accountsChanged();
    saveAccounts();
}

void MailStore::setSignature(const QString &signature, const QUuid &accountID)
{
    Account *account = findAccount(accountID);
    if (!account)
        return;
    static const QRegularExpression trailing(QStringLiteral("\\s+$"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    QStringList lines = signature.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line.remove(trailing);
    QString text = lines.join(QLatin1Char('\n'));
    auto lineBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85)
               || c == QChar(0x2028) || c == QChar(0x2029);
    };
    while (!text.isEmpty() && lineBreak(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && lineBreak(text.back()))
        text.chop(1);
    bool blank = true;
    for (QChar c : text)
        blank = blank && (c == u' ' || c == u'\t');
    account->signature = blank ? std::nullopt : std::optional<QString>(text);
    Q_EMIT accountsChanged();
    saveAccounts();
}

void MailStore::setHandSignature(const std::optional<HandSignature> &signature,
                                 const QUuid &accountID)
{
    Account *account = findAccount(accountID);
    if (!account)
        return;
    account->handSignature = signature;
    Q_EMIT accountsChanged();
    saveAccounts();
}

} // namespace solvane
