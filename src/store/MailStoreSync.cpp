// Fresh headers from the servers: the refresh loop, the refresh of all accounts, one account's
// sync and the merge of one fetched folder window into the account's snapshot.
#include "store/MailStore.h"

#include "model/JsonFields.h"
#include "store/ErrorText.h"

#include <QCoroFuture>
#include <QCoroSignal>

#include <vector>

namespace solvane {
namespace {

// How many of a folder's newest messages one sync fetches.
int fetchLimit(MailboxKind kind)
{
    return kind == MailboxKind::inbox ? 150 : 60;
}

QString folderName(const FolderMap &map, MailboxKind kind)
{
    switch (kind) {
    case MailboxKind::inbox: return map.inbox;
    case MailboxKind::sent: return map.sent.value_or(QString());
    case MailboxKind::archive: return map.archive.value_or(QString());
    case MailboxKind::trash: return map.trash.value_or(QString());
    case MailboxKind::junk: return map.junk.value_or(QString());
    }
    return {};
}

} // namespace

void MailStore::startRefreshLoop()
{
    if (isDemoField)
        return;
    if (refreshLoopField)
        refreshLoopField->cancel();
    auto loop = std::make_shared<RefreshLoop>();
    setRefreshLoop(loop);
    runRefreshLoop(QPointer<MailStore>(this), loop); // runs on by itself; the handle stops it
}

QCoro::Task<void> MailStore::runRefreshLoop(QPointer<MailStore> store,
                                            std::shared_ptr<RefreshLoop> loop)
{
    std::chrono::milliseconds interval = std::chrono::seconds(120);
    while (!loop->isCancelled()) {
        if (store) {
            interval = store->env.refreshInterval;
            const QList<MailboxKind> kinds{MailboxKind::inbox};
            QCoro::Task<void> pass = store->refresh(kinds, Overlap::skip);
            co_await pass;
        }
        if (loop->isCancelled())
            break;
        if (store)
            interval = store->env.refreshInterval;
        co_await loop->sleep(interval);
    }
}

QCoro::Task<void> MailStore::refresh(QList<MailboxKind> kinds, Overlap overlap)
{
    setLastRefresh(QDateTime::currentDateTimeUtc());
    // Tasks start at once, so every account's sync is under way before the first is awaited.
    std::vector<QCoro::Task<void>> children;
    for (const Account &account : std::as_const(accountsField))
        children.push_back(sync(account.id, kinds, overlap));
    for (QCoro::Task<void> &child : children)
        co_await child;
}

QCoro::Task<std::optional<QList<MailboxKind>>>
MailStore::awaitOverlap(QUuid accountID, std::shared_ptr<AccountSession> session,
                        QList<MailboxKind> kinds, Overlap overlap)
{
    QPointer<MailStore> self(this);
    std::optional<QList<MailboxKind>> left = kinds;
    bool settled = false;
    while (!settled) {
        if (!self || !self->isCurrent(accountID, session.get())) {
            left.reset(); // the account went while this request waited
            settled = true;
        } else if (!self->syncingField.contains(accountID)) {
            settled = true;
        } else {
            const QList<MailboxKind> running = self->syncingKinds.value(accountID);
            left->removeIf([&](MailboxKind kind) { return running.contains(kind); });
            if (overlap == Overlap::skip || left->isEmpty()) {
                left.reset(); // dropped, not queued: the running sync brings the same mail
                settled = true;
            } else {
                co_await qCoro(self.get(), &MailStore::syncingChanged);
            }
        }
    }
    co_return left;
}

QCoro::Task<void> MailStore::sync(QUuid accountID, QList<MailboxKind> kinds, Overlap overlap)
{
    const std::shared_ptr<AccountSession> session = sessionsField.value(accountID);
    if (!session)
        co_return;
    if (syncingField.contains(accountID)) {
        QCoro::Task<std::optional<QList<MailboxKind>>> waiting =
            awaitOverlap(accountID, session, kinds, overlap);
        const std::optional<QList<MailboxKind>> left = co_await waiting;
        if (!left)
            co_return;
        kinds = *left;
    }
    syncingKinds.insert(accountID, kinds);
    insertSyncing(accountID);
    QPointer<MailStore> self(this);
    // A result that arrives after the account was removed must bring nothing back.
    auto stale = [&] { return !self || !self->isCurrent(accountID, session.get()); };

    QSet<QString> newMail;
    bool failed = false;
    // An index loop without break or continue: g++ 12 mishandles jumps out of a loop body
    // across a suspension.
    for (qsizetype i = 0; i < kinds.size() && !failed; ++i) {
        const MailboxKind kind = kinds[i];
        std::exception_ptr error;
        AccountSession::FolderResult result;
        try {
            result = co_await session->fetchFolder(kind, fetchLimit(kind));
        } catch (...) {
            error = std::current_exception();
        }
        if (stale())
            co_return;
        if (error) {
            setProblem(accountID, errorText(error)); // later kinds are not fetched
            failed = true;
        } else {
            const QSet<QString> arrived = merge(result, kind, accountID);
            if (kind == MailboxKind::inbox)
                newMail.unite(arrived);
        }
    }
    if (!failed)
        removeProblem(accountID);

    QCoro::Task<void> prefetch = prefetchBodies(accountID);
    co_await prefetch;
    if (stale())
        co_return;

    if (!newMail.isEmpty()) {
        // After the prefetch, so the reported summaries carry snippets and body codes.
        QList<MessageSummary> reported = messages(MailboxKind::inbox, MailScope::account(accountID));
        reported.removeIf([&](const MessageSummary &s) { return !newMail.contains(s.id()); });
        if (!reported.isEmpty() && onNewMailField)
            onNewMailField(reported);
        if (stale())
            co_return;
    }
    endSync(accountID);
}

void MailStore::saveSnapshotAtSyncEnd(const QUuid &accountID)
{
    if (syncingField.contains(accountID))
        unsavedSyncs.insert(accountID);
    else
        saveSnapshot(accountID);
}

void MailStore::endSync(const QUuid &accountID)
{
    if (unsavedSyncs.remove(accountID))
        saveSnapshot(accountID);
    syncingKinds.remove(accountID);
    removeSyncing(accountID);
}

QSet<QString> MailStore::merge(const AccountSession::FolderResult &result, MailboxKind kind,
                               const QUuid &accountID)
{
    MailCache::FolderSnapshot snapshot;
    if (const auto it = snapshotsField.constFind(accountID); it != snapshotsField.cend())
        snapshot = *it;
    else
        snapshot.folders = result.folders;

    const auto previousList = snapshot.messages.constFind(kind);
    const bool hadList = previousList != snapshot.messages.cend();
    QHash<QString, MessageSummary> previous;
    QDateTime latest = MessageSummary::distantPast();
    if (hadList) {
        for (const MessageSummary &summary : *previousList) {
            const QString key = summary.id();
            if (previous.contains(key))
                continue; // the first occurrence wins
            previous.insert(key, summary);
            if (summary.date > latest)
                latest = summary.date;
        }
    }

    // The first list of a kind is the mailbox as it already was, not mail that just arrived.
    QSet<QString> newMail;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (hadList)
        for (const MessageSummary &summary : result.messages)
            if (isNewMail(summary, previous, latest, now))
                newMail.insert(summary.id());

    QList<MessageSummary> merged;
    merged.reserve(result.messages.size());
    QSet<QString> mergedKeys;
    for (const MessageSummary &fetched : result.messages) {
        MessageSummary summary = fetched;
        const QString key = summary.id();
        mergedKeys.insert(key);
        // What only the body gives survives a header refresh; flags and the rest follow the
        // server.
        if (const auto cached = previous.constFind(key); cached != previous.cend()) {
            summary.snippet = cached->snippet;
            if (!summary.signInCode)
                summary.signInCode = cached->signInCode;
            if (cached->snippet)
                summary.hasAttachments = cached->hasAttachments;
        }
        merged.append(std::move(summary));
    }

    // A message hidden for a move stays hidden while its folder still lists it.
    const QString prefix = json::uuidText(accountID) + QLatin1Char('|')
        + folderName(result.folders, kind) + QLatin1Char('|');
    MessageKeys pending = pendingRemovalsField;
    pending.removeIf([&](const QString &key) {
        return key.startsWith(prefix) && !mergedKeys.contains(key);
    });
    setPendingRemovals(pending);

    snapshot.folders = result.folders;
    snapshot.messages.insert(kind, std::move(merged));
    setSnapshot(accountID, snapshot);
    saveSnapshotAtSyncEnd(accountID);
    updateDockBadge();
    return newMail;
}

} // namespace solvane
