#pragma once

#include "mail/HandSignature.h"
#include "mail/ParsedMessage.h"
#include "mail/OutgoingMessage.h"
#include "model/Account.h"
#include "model/InboxPiles.h"
#include "model/MailCache.h"
#include "model/MailCategory.h"
#include "model/MailScope.h"
#include "model/MailboxKind.h"
#include "model/MessageSummary.h"
#include "model/Preferences.h"
#include "model/Provider.h"
#include "model/Subscription.h"
#include "model/UnsubscribeState.h"
#include "platform/LauncherBadge.h"
#include "store/AccountSession.h"
#include "store/BodyDigest.h"
#include "store/CompactParsedMessage.h"
#include "store/RefreshLoop.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <utility>

namespace solvane {

// The one observable store of a process: the configured accounts, their cached folder lists,
// which accounts sync, the last problem per account, opened messages, messages hidden while a
// move runs, the refresh loop, the current server search and unsubscribe progress. Lives on
// the main thread; every network operation goes through the account's session and comes back
// here before anything is kept or written.
//
// Notification: assigning accounts, syncing, problems, lastRefresh, parsedOrder,
// pendingRemovals, refreshLoop or unsubscribing a value equal to the current one notifies
// nobody; every other assignment (and every assignment of snapshots, sessions, parsed,
// serverSearch, onNewMail) notifies. A change made in place (one entry of a map or set)
// always notifies.
class MailStore : public QObject
{
    Q_OBJECT
public:
    // The current server-side search: results stay empty while it runs.
    struct ServerSearch {
        QString query;
        MailScope scope;
        QList<MessageSummary> results;
        bool isRunning = false;
        bool operator==(const ServerSearch &) const = default;
    };

    // Which process the store serves. Only the windowed one has a launcher tile to badge.
    enum class Process { window, server };

    using Accounts = QList<Account>;
    using Snapshots = QHash<QUuid, MailCache::FolderSnapshot>;
    using AccountIDs = QSet<QUuid>;
    using Problems = QHash<QUuid, QString>;
    using Sessions = QHash<QUuid, std::shared_ptr<AccountSession>>;
    using ParsedMessages = QHash<QString, CompactParsedMessage>;
    using MessageKeys = QSet<QString>;
    using Unsubscribing = QHash<QString, UnsubscribeState>;
    using OptionalServerSearch = std::optional<ServerSearch>;
    using RefreshLoopHandle = std::shared_ptr<RefreshLoop>;
    using NewMailHandler = std::function<void(const QList<MessageSummary> &)>;
    using ProviderGroup = std::pair<Provider, QList<Account>>;

    Q_PROPERTY(Accounts accounts READ accounts WRITE setAccounts NOTIFY accountsChanged)
    Q_PROPERTY(Snapshots snapshots READ snapshots WRITE setSnapshots NOTIFY snapshotsChanged)
    Q_PROPERTY(AccountIDs syncing READ syncing WRITE setSyncing NOTIFY syncingChanged)
    Q_PROPERTY(Problems problems READ problems WRITE setProblems NOTIFY problemsChanged)
    Q_PROPERTY(QDateTime lastRefresh READ lastRefresh WRITE setLastRefresh NOTIFY lastRefreshChanged)
    Q_PROPERTY(Sessions sessions READ sessions WRITE setSessions NOTIFY sessionsChanged)
    Q_PROPERTY(ParsedMessages parsed READ parsed WRITE setParsed NOTIFY parsedChanged)
    Q_PROPERTY(QStringList parsedOrder READ parsedOrder WRITE setParsedOrder NOTIFY parsedOrderChanged)
    Q_PROPERTY(MessageKeys pendingRemovals READ pendingRemovals WRITE setPendingRemovals NOTIFY pendingRemovalsChanged)
    Q_PROPERTY(RefreshLoopHandle refreshLoop READ refreshLoop WRITE setRefreshLoop NOTIFY refreshLoopChanged)
    Q_PROPERTY(OptionalServerSearch serverSearch READ serverSearch WRITE setServerSearch NOTIFY serverSearchChanged)
    Q_PROPERTY(Unsubscribing unsubscribing READ unsubscribing WRITE setUnsubscribing NOTIFY unsubscribingChanged)
    Q_PROPERTY(NewMailHandler onNewMail READ onNewMail WRITE setOnNewMail NOTIFY onNewMailChanged)
    Q_PROPERTY(solvane::Preferences *preferences READ preferences CONSTANT)
    Q_PROPERTY(bool isDemo READ isDemo CONSTANT)

    // What the store reads from the cache as it starts: the accounts and their cached lists.
    struct CacheAtStart {
        Accounts accounts;
        Snapshots snapshots;
        // Reads them; touches nothing else, so it can run on any thread.
        static CacheAtStart read();
    };

    // How the store reaches the outside world; tests replace parts of it.
    struct Environment {
        Process process = Process::server;
        // The cache as read ahead of the store (on a thread of its own while the process
        // starts); empty: the store reads it itself.
        std::function<CacheAtStart()> cacheAtStart;
        // How sessions read passwords; empty: the keyring.
        AccountSession::PasswordReader passwords;
        // Read and write time-out of the sessions' connections, in seconds.
        double timeout = 60;
        // Pause between two passes of the refresh loop.
        std::chrono::milliseconds refreshInterval = std::chrono::seconds(120);
        // Called on the thread that parses prefetched bodies, before each batch.
        std::function<void()> parseObserver;
    };

    // Loads the accounts, their cached lists and sessions (or, in demo mode, the made-up mail),
    // re-derives cached sign-in codes and sets the badge. Synchronous; never fails.
    MailStore(Preferences *preferences, bool demo, Environment environment,
              QObject *parent = nullptr);
    // The server mode's store: no launcher tile, the keyring, the standard time-outs.
    MailStore(Preferences *preferences, bool demo, QObject *parent = nullptr);
    ~MailStore() override;

    // --- observable fields -------------------------------------------------------------------
    const Accounts &accounts() const { return accountsField; }
    const Snapshots &snapshots() const { return snapshotsField; }
    const AccountIDs &syncing() const { return syncingField; }
    const Problems &problems() const { return problemsField; }
    QDateTime lastRefresh() const { return lastRefreshField; } // invalid: none yet
    const Sessions &sessions() const { return sessionsField; }
    const ParsedMessages &parsed() const { return parsedField; }
    const QStringList &parsedOrder() const { return parsedOrderField; }
    const MessageKeys &pendingRemovals() const { return pendingRemovalsField; }
    const RefreshLoopHandle &refreshLoop() const { return refreshLoopField; }
    const OptionalServerSearch &serverSearch() const { return serverSearchField; }
    const Unsubscribing &unsubscribing() const { return unsubscribingField; }
    const NewMailHandler &onNewMail() const { return onNewMailField; }
    Preferences *preferences() const { return preferencesField; }
    bool isDemo() const { return isDemoField; }

    void setAccounts(const Accounts &value);
    void setSnapshots(const Snapshots &value);
    void setSyncing(const AccountIDs &value);
    void setProblems(const Problems &value);
    void setLastRefresh(const QDateTime &value);
    void setSessions(const Sessions &value);
    void setParsed(const ParsedMessages &value);
    void setParsedOrder(const QStringList &value);
    void setPendingRemovals(const MessageKeys &value);
    void setRefreshLoop(const RefreshLoopHandle &value);
    void setServerSearch(const OptionalServerSearch &value);
    void setUnsubscribing(const Unsubscribing &value);
    void setOnNewMail(const NewMailHandler &value);

    // In-place changes: each notifies its field, whether or not anything changed.
    void setSnapshot(const QUuid &accountID, const MailCache::FolderSnapshot &snapshot);
    void removeSnapshot(const QUuid &accountID);
    void setProblem(const QUuid &accountID, const QString &text);
    void removeProblem(const QUuid &accountID);
    void insertSyncing(const QUuid &accountID);
    void removeSyncing(const QUuid &accountID);
    void setSession(const QUuid &accountID, std::shared_ptr<AccountSession> session);
    void removeSession(const QUuid &accountID);
    void insertPendingRemoval(const QString &messageKey);
    void removePendingRemoval(const QString &messageKey);
    void setUnsubscribeState(const QString &subscriptionKey, const UnsubscribeState &state);

    // --- loading (MailStore.cpp) --------------------------------------------------------------
    // Re-reads the sign-in code of every cached inbox message that has one from its subject and
    // cached body; codes no longer found are dropped. Run once, by the constructor.
    void backfillCachedBodies();
    // The launcher tile shows unreadCount over all accounts; windowed process only.
    void updateDockBadge();

    // --- queries (MailStoreQueries.cpp) -------------------------------------------------------
    QList<QUuid> accountIDs(const MailScope &scope) const;
    QList<Account> orderedAccounts() const;
    QList<ProviderGroup> accountsByProvider() const;
    QString displayName(const Account &account) const;
    QList<MessageSummary> messages(MailboxKind kind, const MailScope &scope) const;
    QList<MessageSummary> starred(const MailScope &scope) const;
    QList<MessageSummary> messages(MailCategory category, const MailScope &scope) const;
    int inboxUnreadCount(const MailScope &scope) const;
    int unreadCount(const MailScope &scope) const;
    // The inbox of the scope by pile; a pile without mail has no entry.
    QHash<MailCategory, PileCount> pileCounts(const MailScope &scope) const;
    std::optional<MessageSummary> message(const QString &id) const;
    std::optional<MessageSummary> latestSignInCode(
        double withinMinutes, const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    // A list of the kind has arrived for some account of the scope (an empty one counts).
    bool hasFolder(MailboxKind kind, const MailScope &scope) const;
    // Files the message's sender (or its whole domain) under a pile; none removes the rule.
    void setSenderRule(std::optional<MailCategory> category, const MessageSummary &message,
                       bool wholeDomain);

    // --- refresh and sync (MailStoreSync.cpp) -------------------------------------------------
    // (Re)starts the periodic inbox refresh; nothing in demo mode.
    void startRefreshLoop();
    // What a sync asked for while the account already syncs does. `skip` drops it (the refresh
    // loop's own passes: the running sync brings the same mail). `waitForMissingKinds` drops
    // it only when the running sync fetches every kind asked for; otherwise it waits for that
    // sync to end and then fetches the kinds it did not cover, so a list asked for is never
    // answered from a folder that was never fetched.
    enum class Overlap { skip, waitForMissingKinds };
    QCoro::Task<void> refresh(QList<MailboxKind> kinds, Overlap overlap = Overlap::waitForMissingKinds);
    QCoro::Task<void> sync(QUuid accountID, QList<MailboxKind> kinds,
                           Overlap overlap = Overlap::waitForMissingKinds);
    // Puts one fetched folder window into the account's snapshot; answers the ids that count
    // as new mail (none the first time a kind is merged).
    QSet<QString> merge(const AccountSession::FolderResult &result, MailboxKind kind,
                        const QUuid &accountID);

    // --- prefetch and new mail (MailStorePrefetch.cpp) ---------------------------------------
    QCoro::Task<void> prefetchBodies(QUuid accountID);
    static bool isNewMail(const MessageSummary &summary,
                          const QHash<QString, MessageSummary> &previous, const QDateTime &latest,
                          const QDateTime &now = QDateTime::currentDateTimeUtc());

    // --- server search (MailStoreSearch.cpp) --------------------------------------------------
    QCoro::Task<void> search(QString query, MailScope scope);
    QCoro::Task<QList<MessageSummary>> searchServers(QString query, MailScope scope, int limit);
    QList<MessageSummary> serverSearchResults() const;

    // --- accounts (MailStoreAccounts.cpp) -----------------------------------------------------
    // Signs in, stores the password and the account, and syncs its inbox once. Throws the
    // sign-in test's or the keychain's error, or DuplicateAccount when an account with the
    // address (in any letter case) exists or is being added; nothing is kept then.
    QCoro::Task<void> addAccount(Account account, QString password);
    void removeAccount(const QUuid &accountID);
    void rename(const QUuid &accountID, const QString &name);
    void setSignature(const QString &signature, const QUuid &accountID);
    void setHandSignature(const std::optional<HandSignature> &signature, const QUuid &accountID);
    // Whether `session` is still the live session of the account: a result produced by a
    // session the store has dropped (its account was removed, perhaps added again) is stale.
    bool isCurrent(const QUuid &accountID, const AccountSession *session) const;

    const Environment &environment() const { return env; }
    // Tests shorten the loop's pause; takes effect at the loop's next sleep.
    void setRefreshInterval(std::chrono::milliseconds interval) { env.refreshInterval = interval; }

    // ==== message actions, opening, sending, unsubscribing, archive-all ======================
    // (MailStoreActions.cpp, MailStoreOpen.cpp, MailStoreSend.cpp, MailStoreUnsubscribe.cpp,
    // MailStoreArchiveAll.cpp)

    // An edit of one summary in place; actions pair an apply with a revert.
    using Change = std::function<void(MessageSummary &)>;

    // Applies `change` to the copies of the message in its account's list of `kind`, stores and
    // saves the snapshot (not in demo mode) and updates the badge.
    void updateMessage(const MessageSummary &message, MailboxKind kind, const Change &change);
    // updateMessage in the message's own list, and the same change to its server-search copy.
    void updateEverywhere(const MessageSummary &message, const Change &change);
    // Optimistic flag changes: applied here at once, sent through the session in the
    // background, reverted with the account's problem set when the server refuses.
    void setRead(const MessageSummary &message, bool read);
    void setStarred(const MessageSummary &message);
    // After a reply went out; a failure on the server is ignored.
    void markAnswered(const MessageSummary &message);
    // False, changing nothing, when the account has no archive (junk) folder.
    bool archive(const MessageSummary &message);
    bool reportSpam(const MessageSummary &message);
    // Hides the message at once and moves it on the server; it reappears on failure.
    void move(const MessageSummary &message, MailboxKind target,
              std::optional<MailboxKind> thenRefresh);

    // The body of a message: from the parsed cache, else the raw file, else the server (then
    // written to disk). Throws MailError (or the session's error).
    QCoro::Task<ParsedMessage> loadMessage(MessageSummary message);
    std::optional<ParsedMessage> cachedMessage(const QString &id) const;
    void rememberParsed(const ParsedMessage &message, const QString &id);
    static constexpr int parsedLimit = 30;

    // Submits the message over SMTP. Returns once the server accepted it; what follows (the
    // answered mark, the Sent copy) runs in the background and never fails toward the caller.
    QCoro::Task<void> send(OutgoingMessage message, Account from,
                           std::optional<MessageSummary> replyingTo, bool addFooter);
    static QString appendFooter(const QString &body, bool enabled);

    // List senders of the scope's inbox, those not yet left first.
    QList<Subscription> subscriptions(const MailScope &scope) const;
    std::optional<UnsubscribeState> unsubscribeState(const QString &key) const;
    // One-click, else the unsubscribe mail, else the list's page; never fails.
    QCoro::Task<void> unsubscribe(Subscription subscription);
    void markUnsubscribed(const QString &key);
    QCoro::Task<bool> postOneClickUnsubscribe(QUrl url);
    // Tests shorten the one-click request's time-out.
    void setOneClickTimeout(std::chrono::milliseconds timeout) { oneClickTimeout = timeout; }

    // Moves every inbox message of the sender to Archive in each receiving account; answers
    // how many the servers moved, or throws the last error when none moved anything.
    QCoro::Task<int> archiveAll(Subscription subscription);

private:
    void pushFlagChange(const MessageSummary &message, const QString &flag, bool value,
                        Change revert);
    QCoro::Task<void> saveToSent(QByteArray message, Account account,
                                 std::shared_ptr<AccountSession> session);
    std::chrono::milliseconds oneClickTimeout = std::chrono::seconds(20);
    // ==== end of message actions ============================================================

Q_SIGNALS:
    void accountsChanged();
    void snapshotsChanged();
    void syncingChanged();
    void problemsChanged();
    void lastRefreshChanged();
    void sessionsChanged();
    void parsedChanged();
    void parsedOrderChanged();
    void pendingRemovalsChanged();
    void refreshLoopChanged();
    void serverSearchChanged();
    void unsubscribingChanged();
    void onNewMailChanged();

private:
    std::shared_ptr<AccountSession> makeSession(const Account &account,
                                                std::optional<FolderMap> folders) const;
    // Stores a parsed body already in the form the cache keeps (the eviction of rememberParsed).
    void remember(CompactParsedMessage message, const QString &id);
    void saveSnapshot(const QUuid &accountID);
    // Every message of the kind in the scope, in stored order, without those about to be
    // removed; with the piles of its list when asked (inbox only).
    using Visitor = std::function<void(const MessageSummary &, InboxPiles::List *, qsizetype index)>;
    void visit(MailboxKind kind, const MailScope &scope, bool withPiles, const Visitor &each) const;
    // The same, as pointers into the snapshots; of the inbox only one pile when asked.
    std::vector<const MessageSummary *> collect(MailboxKind kind, const MailScope &scope,
                                                std::optional<MailCategory> pile) const;
    // A sync writes its account's list file once, when it ends: merges and prefetched bodies
    // only mark it.
    void saveSnapshotAtSyncEnd(const QUuid &accountID);
    void endSync(const QUuid &accountID);
    // The kinds still to fetch once no running sync of the account covers them; nothing when
    // there is nothing left to do.
    QCoro::Task<std::optional<QList<MailboxKind>>> awaitOverlap(QUuid accountID,
                                                                 std::shared_ptr<AccountSession> session,
                                                                 QList<MailboxKind> kinds,
                                                                 Overlap overlap);
    QCoro::Task<void> prefetchKind(QUuid accountID, std::shared_ptr<AccountSession> session,
                                   MailboxKind kind, QList<MessageSummary> list);
    void applyDigests(const QUuid &accountID, MailboxKind kind, const QString &folder,
                      quint32 uidValidity, const QHash<quint32, BodyDigest> &digests);
    void saveAccounts();
    Account *findAccount(const QUuid &accountID);
    static QCoro::Task<void> searchAccount(QPointer<MailStore> store, QUuid accountID,
                                           std::shared_ptr<AccountSession> session, QString query,
                                           int limit,
                                           std::shared_ptr<QList<MessageSummary>> collected);
    static QCoro::Task<void> runRefreshLoop(QPointer<MailStore> store,
                                            std::shared_ptr<RefreshLoop> loop);

    Accounts accountsField;
    Snapshots snapshotsField;
    AccountIDs syncingField;
    QHash<QUuid, QList<MailboxKind>> syncingKinds; // what each running sync fetches
    QSet<QUuid> unsavedSyncs;                      // running syncs whose list file is behind
    Problems problemsField;
    QDateTime lastRefreshField;
    Sessions sessionsField;
    ParsedMessages parsedField;
    QStringList parsedOrderField;
    MessageKeys pendingRemovalsField;
    RefreshLoopHandle refreshLoopField;
    OptionalServerSearch serverSearchField;
    Unsubscribing unsubscribingField;
    NewMailHandler onNewMailField;
    Preferences *const preferencesField;
    const bool isDemoField;
    mutable InboxPiles inboxPiles; // read-side memo, see collect

    Environment env;
    std::optional<LauncherBadge> badge; // windowed process only
    QSet<QString> addingAddresses;      // lower case; add-account operations under way
};

} // namespace solvane
