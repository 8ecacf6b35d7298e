/*
 * Changes a message's flags or moves it to another mailbox, with the effect shown locally before
 * the server answers. Flag changes edit the cached list and the search results, then a coroutine
 * sends the command and undoes the edit if it fails; the answered mark stays either way. A move
 * first hides the message by its key, and takes it out of the lists only once the server has
 * agreed. The coroutines outlive the calls that start them, so they hold their own copies, share
 * ownership of the session and reach the store through a QPointer.
 */
#include "store/MailStore.h"

#include "store/ErrorText.h"

#include <QCoroFuture>
#include <QPointer>

namespace solvane {
namespace {

// The first server-search result with the key gets the change; the search is stored back.
void changeSearchResult(MailStore &store, const QString &key, const MailStore::Change &change)
{
    // This is a copy, so an edit takes effect only through setServerSearch; without a match
    // nothing is stored back.
    std::optional<MailStore::ServerSearch> search = store.serverSearch();
    if (!search)
        return;
    for (MessageSummary &result : search->results) {
        if (result.id() == key) {
            change(result);
            store.setServerSearch(search);
            return;
        }
    }
}

// The parameters are taken by value because the caller's references may be gone when the coroutine
// resumes. The shared session stays alive even if the account is removed meanwhile.
QCoro::Task<void> runFlagChange(QPointer<MailStore> store, std::shared_ptr<AccountSession> session,
                                MessageSummary message, QString flag, bool value,
                                MailStore::Change revert)
{
    std::exception_ptr failure;
    try {
        const QList<quint32> uids{message.uid};
        QFuture<void> done = session->setFlag(flag, value, uids, message.folder, message.uidValidity);
        co_await done;
    } catch (...) {
        failure = std::current_exception();
    }
    // Success needs no further work, since the local edit was made before the command was sent.
    if (!failure || !store)
        co_return;
    // Each action reverts only its own change: the field goes back to the opposite of what
    // this action sent, so read-then-unread with only the second refused ends up read.
    store->updateEverywhere(message, revert);
    store->setProblem(message.accountID, errorText(failure));
}

// Takes no store because nothing is reported back: a failure ends in the catch block and the local
// mark stays.
QCoro::Task<void> runAnsweredFlag(std::shared_ptr<AccountSession> session, MessageSummary message)
{
    try {
        const QList<quint32> uids{message.uid};
        QFuture<void> done = session->setFlag(QStringLiteral("\\Answered"), true, uids,
                                              message.folder, message.uidValidity);
        co_await done;
    } catch (...) {
        // The reply is out; a missing mark on the server is not worth the user's attention.
    }
}

QCoro::Task<void> runMove(QPointer<MailStore> store, std::shared_ptr<AccountSession> session,
                          MessageSummary message, MailboxKind target,
                          std::optional<MailboxKind> thenRefresh)
{
    std::exception_ptr failure;
    try {
        const QList<quint32> uids{message.uid};
        QFuture<void> done = session->move(uids, message.folder, message.uidValidity, target);
        co_await done;
    } catch (...) {
        failure = std::current_exception();
    }
    // The move itself has already been settled with the session; only the local bookkeeping is
    // dropped when the store is gone.
    if (!store)
        co_return;
    const QString key = message.id();
    if (failure) {
        // The lists are untouched until the move succeeds, so dropping the key is enough to bring
        // the message back.
        store->removePendingRemoval(key);
        store->setProblem(message.accountID, errorText(failure));
        store->updateDockBadge();
        co_return;
    }
    // The message leaves the list it came from; the target's list shows it after its next sync.
    const auto it = store->snapshots().constFind(message.accountID);
    // The snapshot may have gone while the move ran, as removeAccount drops it.
    if (it != store->snapshots().cend()) {
        MailCache::FolderSnapshot snapshot = *it;
        const auto list = snapshot.messages.find(message.kind);
        if (list != snapshot.messages.end())
            list->removeIf([&](const MessageSummary &m) { return m.id() == key; });
        store->setSnapshot(message.accountID, snapshot);
        // Demo data is never written to the disk cache.
        if (!store->isDemo())
            MailCache::saveSnapshotLater(snapshot, message.accountID);
    }
    if (std::optional<MailStore::ServerSearch> search = store->serverSearch()) {
        search->results.removeIf([&](const MessageSummary &m) { return m.id() == key; });
        store->setServerSearch(search);
    }
    // Released only after the message has left the snapshot and the search; released earlier, it
    // would be listed and no longer hidden.
    store->removePendingRemoval(key);
    if (thenRefresh) {
        const QList<MailboxKind> kinds{*thenRefresh};
        QCoro::Task<void> syncing = store->sync(message.accountID, kinds);
        co_await syncing;
    }
    // Checked again because the store may have been destroyed during the sync.
    if (store)
        store->updateDockBadge();
}

} // namespace

// Applies the change to the cached list of one mailbox kind and saves it. It does nothing if the
// account has no snapshot or that kind has no list; the contains check also keeps the later
// operator[] from inserting an empty one.
void MailStore::updateMessage(const MessageSummary &message, MailboxKind kind, const Change &change)
{
    const auto it = snapshotsField.constFind(message.accountID);
    if (it == snapshotsField.cend() || !it->messages.contains(kind))
        return;
    MailCache::FolderSnapshot snapshot = *it;
    const QString key = message.id();
    for (MessageSummary &m : snapshot.messages[kind])
        if (m.id() == key)
            change(m);
    setSnapshot(message.accountID, snapshot);
    saveSnapshot(message.accountID);
    updateDockBadge();
}

// Used to revert a failed flag change in both places the setters edited.
void MailStore::updateEverywhere(const MessageSummary &message, const Change &change)
{
    updateMessage(message, message.kind, change);
    changeSearchResult(*this, message.id(), change);
}

void MailStore::setRead(const MessageSummary &message, bool read)
{
    // Compares with the copy passed in, not the stored list. Past this point the old value is
    // known to be the opposite of read, which is what the revert relies on: marking as read sends
    // true, and a failure sets isSeen back to false.
    if (message.isSeen == read)
        return;
    updateMessage(message, message.kind, [read](MessageSummary &m) { m.isSeen = read; });
    changeSearchResult(*this, message.id(), [read](MessageSummary &m) { m.isSeen = read; });
    pushFlagChange(message, QStringLiteral("\\Seen"), read,
                   [read](MessageSummary &m) { m.isSeen = !read; });
}

void MailStore::setStarred(const MessageSummary &message)
{
    // The new value is derived from the message passed in, so a stale copy would toggle the wrong
    // way. An unstarred message gives true here, and false again if the server refuses.
    const bool starred = !message.isFlagged;
    updateMessage(message, message.kind, [starred](MessageSummary &m) { m.isFlagged = starred; });
    changeSearchResult(*this, message.id(), [starred](MessageSummary &m) { m.isFlagged = starred; });
    pushFlagChange(message, QStringLiteral("\\Flagged"), starred,
                   [starred](MessageSummary &m) { m.isFlagged = !starred; });
}

void MailStore::pushFlagChange(const MessageSummary &message, const QString &flag, bool value,
                               Change revert)
{
    const std::shared_ptr<AccountSession> session = sessionsField.value(message.accountID);
    if (!session)
        return; // demo mode, or an account without a session: the change stays local
    // Started, not awaited: the command is queued on the session before this returns, so the
    // server sees the account's actions in the order they were taken.
    runFlagChange(this, session, message, flag, value, std::move(revert));
}

void MailStore::markAnswered(const MessageSummary &message)
{
    updateMessage(message, message.kind, [](MessageSummary &m) { m.isAnswered = true; });
    changeSearchResult(*this, message.id(), [](MessageSummary &m) { m.isAnswered = true; });
    if (const std::shared_ptr<AccountSession> session = sessionsField.value(message.accountID))
        runAnsweredFlag(session, message);
}

// Returns false, with nothing hidden, when no archive folder is known for the account. True means
// only that the move was started; a later failure shows up through setProblem.
bool MailStore::archive(const MessageSummary &message)
{
    const auto it = snapshotsField.constFind(message.accountID);
    if (it == snapshotsField.cend() || !it->folders || !it->folders->archive)
        return false;
    move(message, MailboxKind::archive, std::nullopt);
    return true;
}

bool MailStore::reportSpam(const MessageSummary &message)
{
    const auto it = snapshotsField.constFind(message.accountID);
    if (it == snapshotsField.cend() || !it->folders || !it->folders->junk)
        return false;
    move(message, MailboxKind::junk, std::nullopt);
    return true;
}

void MailStore::move(const MessageSummary &message, MailboxKind target,
                     std::optional<MailboxKind> thenRefresh)
{
    // Hidden before the session is looked up, so the message disappears at once, and the badge is
    // updated after the key is in place.
    insertPendingRemoval(message.id());
    updateDockBadge();
    const std::shared_ptr<AccountSession> session = sessionsField.value(message.accountID);
    if (!session)
        return; // demo mode archives and deletes by hiding for good
    runMove(this, session, message, target, thenRefresh);
}

} // namespace solvane
