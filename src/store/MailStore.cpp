#include "store/MailStore.h"

#include "model/Keychain.h"
#include "store/ErrorText.h"
#include "store/KeychainFailure.h"

#include <QCoroFuture>
#include <QPointer>
#include <QRegularExpression>

namespace solvane {

MailStore::MailStore(bool demo, QObject *parent)
    : QObject(parent)
    , demo(demo)
{
}

void MailStore::setAccounts(const QList<Account> &accounts)
{
    if (accounts == accountList)
        return;
    accountList = accounts;
    Q_EMIT accountsChanged();
}

void MailStore::setSnapshot(const QUuid &accountID, const MailCache::FolderSnapshot &snapshot)
{
    snapshotMap.insert(accountID, snapshot);
    Q_EMIT snapshotsChanged();
}

void MailStore::setProblem(const QUuid &accountID, const QString &text)
{
    problemMap.insert(accountID, text);
    Q_EMIT problemsChanged();
}

void MailStore::clearProblem(const QUuid &accountID)
{
    problemMap.remove(accountID);
    Q_EMIT problemsChanged();
}

Account *MailStore::findAccount(const QUuid &accountID)
{
    for (Account &account : accountList) {
        if (account.id == accountID)
            return &account;
    }
    return nullptr;
}

QList<QUuid> MailStore::accountIDs(const MailScope &scope) const
{
    QList<QUuid> ids;
    for (const Account &account : accountList) {
        const bool included = scope.kind == MailScope::Kind::all
                              || (scope.kind == MailScope::Kind::provider && account.provider == scope.providerID)
                              || (scope.kind == MailScope::Kind::account && account.id == scope.accountID);
        if (included)
            ids.append(account.id);
    }
    return ids;
}

bool MailStore::hasFolder(MailboxKind kind, const MailScope &scope) const
{
    for (const QUuid &id : accountIDs(scope)) {
        const auto it = snapshotMap.constFind(id);
        if (it != snapshotMap.constEnd() && it->messages.contains(kind))
            return true;
    }
    return false;
}

bool MailStore::isCurrent(const QUuid &accountID, const AccountSession *session) const
{
    const auto it = sessionMap.constFind(accountID);
    return it != sessionMap.constEnd() && it->get() == session;
}

void MailStore::saveAccounts()
{
    if (!demo)
        MailCache::saveAccounts(accountList);
}

void MailStore::updateDockBadge()
{
    // The badge shows the unread count, which the store queries compute; until they are in
    // place there is nothing to show.
}

QCoro::Task<void> MailStore::addAccount(Account account, QString password)
{
    QPointer<MailStore> self(this);
    // The sign-in test comes first: until it passed, nothing is stored anywhere.
    account.username = co_await AccountSession::verify(account, password);
    if (!self)
        co_return;
    if (const std::optional<KeychainError> refused = Keychain::savePassword(password, account.id))
        throw KeychainFailure(*refused);
    accountList.append(account);
    Q_EMIT accountsChanged();
    saveAccounts();
    setSnapshot(account.id, MailCache::FolderSnapshot{});
    sessionMap.insert(account.id, AccountSession::create(account, std::nullopt));
    Q_EMIT sessionsChanged();
    const QList<MailboxKind> inbox{MailboxKind::inbox};
    co_await sync(account.id, inbox);
}

void MailStore::removeAccount(const QUuid &accountID)
{
    // Queued behind whatever the session is doing, so LOGOUT never interrupts an exchange;
    // removal does not wait for it.
    if (const std::shared_ptr<AccountSession> session = sessionMap.value(accountID))
        session->close();
    accountList.removeIf([&](const Account &a) { return a.id == accountID; });
    Q_EMIT accountsChanged();
    snapshotMap.remove(accountID);
    Q_EMIT snapshotsChanged();
    sessionMap.remove(accountID);
    Q_EMIT sessionsChanged();
    problemMap.remove(accountID);
    Q_EMIT problemsChanged();
    if (syncingSet.remove(accountID))
        Q_EMIT syncingChanged();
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

QCoro::Task<void> MailStore::sync(QUuid accountID, QList<MailboxKind> kinds)
{
    const std::shared_ptr<AccountSession> session = sessionMap.value(accountID);
    if (!session || syncingSet.contains(accountID))
        co_return;
    syncingSet.insert(accountID);
    Q_EMIT syncingChanged();
    QPointer<MailStore> self(this);
    bool failed = false;
    for (MailboxKind kind : kinds) {
        std::exception_ptr error;
        AccountSession::FolderResult result;
        try {
            result = co_await session->fetchFolder(kind, kind == MailboxKind::inbox ? 150 : 60);
        } catch (...) {
            error = std::current_exception();
        }
        // The account may have been removed while the session worked: its result must not
        // bring back a snapshot, a list file or a problem line.
        if (!self || !isCurrent(accountID, session.get()))
            co_return;
        if (error) {
            setProblem(accountID, errorText(error));
            failed = true;
            break;
        }
        merge(result, kind, accountID);
    }
    if (!failed && problemMap.contains(accountID))
        clearProblem(accountID);
    syncingSet.remove(accountID);
    Q_EMIT syncingChanged();
}

void MailStore::merge(const AccountSession::FolderResult &result, MailboxKind kind,
                      const QUuid &accountID)
{
    MailCache::FolderSnapshot snapshot = snapshotMap.value(accountID);
    if (!snapshotMap.contains(accountID))
        snapshot.folders = result.folders;
    QHash<QString, MessageSummary> previous;
    for (const MessageSummary &summary : snapshot.messages.value(kind)) {
        if (!previous.contains(summary.id()))
            previous.insert(summary.id(), summary);
    }
    QList<MessageSummary> fresh = result.messages;
    for (MessageSummary &summary : fresh) {
        const auto old = previous.constFind(summary.id());
        if (old == previous.constEnd())
            continue;
        summary.snippet = old->snippet;
        if (!summary.signInCode)
            summary.signInCode = old->signInCode;
        if (old->snippet)
            summary.hasAttachments = old->hasAttachments;
    }
    snapshot.folders = result.folders;
    snapshot.messages.insert(kind, fresh);
    setSnapshot(accountID, snapshot);
    if (!demo)
        MailCache::saveSnapshot(snapshot, accountID);
    updateDockBadge();
}

} // namespace solvane
