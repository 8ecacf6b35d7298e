#pragma once

#include "mail/HandSignature.h"
#include "model/Account.h"
#include "model/MailCache.h"
#include "model/MailScope.h"
#include "model/MailboxKind.h"
#include "store/AccountSession.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace solvane {

// The one store of a process: the configured accounts, each account's cached folder lists,
// its session and its last problem. Lives on the main thread; every network operation goes
// through the account's session and comes back here before anything is kept or written.
class MailStore : public QObject
{
    Q_OBJECT
public:
    explicit MailStore(bool demo = false, QObject *parent = nullptr);

    const QList<Account> &accounts() const { return accountList; }
    const QHash<QUuid, MailCache::FolderSnapshot> &snapshots() const { return snapshotMap; }
    const QHash<QUuid, std::shared_ptr<AccountSession>> &sessions() const { return sessionMap; }
    const QHash<QUuid, QString> &problems() const { return problemMap; }
    const QSet<QUuid> &syncing() const { return syncingSet; }
    bool isDemo() const { return demo; }

    void setAccounts(const QList<Account> &accounts);
    void setSnapshot(const QUuid &accountID, const MailCache::FolderSnapshot &snapshot);
    void setProblem(const QUuid &accountID, const QString &text);
    void clearProblem(const QUuid &accountID);

    // The ids of the accounts a scope covers, in account order.
    QList<QUuid> accountIDs(const MailScope &scope) const;
    // Whether a list of that kind has arrived for any account of the scope (an empty one too).
    bool hasFolder(MailboxKind kind, const MailScope &scope) const;

    // Signs in, stores the password and the account, and syncs its inbox once. Throws the
    // sign-in test's or the keychain's error; nothing is kept then.
    QCoro::Task<void> addAccount(Account account, QString password);
    void removeAccount(const QUuid &accountID);
    void rename(const QUuid &accountID, const QString &name);
    void setSignature(const QString &signature, const QUuid &accountID);
    void setHandSignature(const std::optional<HandSignature> &signature, const QUuid &accountID);

    // Fetches the given kinds of one account and merges them; failures land in problems().
    QCoro::Task<void> sync(QUuid accountID, QList<MailboxKind> kinds);
    // Whether `session` is still the live session of the account: a result produced by a
    // session the store has dropped (its account was removed, perhaps added again) is stale.
    bool isCurrent(const QUuid &accountID, const AccountSession *session) const;

    void updateDockBadge();

Q_SIGNALS:
    void accountsChanged();
    void snapshotsChanged();
    void sessionsChanged();
    void problemsChanged();
    void syncingChanged();

private:
    void saveAccounts();
    void merge(const AccountSession::FolderResult &result, MailboxKind kind, const QUuid &accountID);
    Account *findAccount(const QUuid &accountID);

    QList<Account> accountList;
    QHash<QUuid, MailCache::FolderSnapshot> snapshotMap;
    QSet<QUuid> syncingSet;
    QHash<QUuid, QString> problemMap;
    QHash<QUuid, std::shared_ptr<AccountSession>> sessionMap;
    const bool demo;
};

} // namespace solvane
