/*
 * Starts the store and holds the setters through which its observable state changes. A live start
 * takes accounts and cached lists from disk or from a supplied reader, creates one session per
 * account, re-checks cached sign-in codes and then counts unread mail; a demo start fills in
 * made-up mail and stops there. Whole-field setters go through two helpers that differ in whether
 * an equal value still notifies, while single-entry setters edit the map or set and then emit.
 * Saving reads the snapshot back from memory, so memory has to be updated first.
 */
#include "store/MailStore.h"

#include "mail/HTMLText.h"
#include "mail/ParsedMessage.h"
#include "model/Preferences.h"
#include "model/SmartInbox.h"
#include "store/DemoData.h"

#include <algorithm>

namespace solvane {

MailStore::MailStore(Preferences *preferences, bool demo, Environment environment, QObject *parent)
    : QObject(parent)
    , preferencesField(preferences)
    , isDemoField(demo)
    , env(std::move(environment))
{
    // Created before any mail is loaded so that the badge update at the end of a live start finds
    // it; in a server process it stays empty.
    if (env.process == Process::window)
        badge.emplace();
    if (isDemoField) {
        // Made-up mail only: nothing is read from disk, no session, no badge change here.
        DemoData::fill(*this);
        return;
    }
    CacheAtStart cache = env.cacheAtStart ? env.cacheAtStart() : CacheAtStart::read();
    // Written straight to the fields, without signals: nobody can be connected to an object still
    // under construction.
    accountsField = std::move(cache.accounts);
    snapshotsField = std::move(cache.snapshots);
    // Sessions come after the snapshots because each starts from the folder map cached for its
    // account. An account without a snapshot gets the folders of a default-constructed one.
    for (const Account &account : std::as_const(accountsField)) {
        const std::shared_ptr<AccountSession> session = makeSession(account, snapshotsField.value(account.id).folders);
        // The refresh loop or the first tool call follows soon; the keyring's answer is then
        // ready instead of holding up the connect.
        session->readPasswordAhead();
        sessionsField.insert(account.id, session);
    }
    backfillCachedBodies();
    updateDockBadge();
}

MailStore::CacheAtStart MailStore::CacheAtStart::read()
{
    CacheAtStart cache;
    cache.accounts = MailCache::loadAccounts().accounts;
    for (const Account &account : std::as_const(cache.accounts))
        cache.snapshots.insert(account.id, MailCache::loadSnapshot(account.id));
    return cache;
}

MailStore::MailStore(Preferences *preferences, bool demo, QObject *parent)
    : MailStore(preferences, demo, Environment{}, parent)
{
}

MailStore::~MailStore()
{
    // The loop's coroutine takes a shared handle of its own, so letting go of this one would not
    // end it; it has to be told to stop.
    if (refreshLoopField)
        refreshLoopField->cancel();
}

std::shared_ptr<AccountSession> MailStore::makeSession(const Account &account,
                                                       std::optional<FolderMap> folders) const
{
    return AccountSession::create(account, std::move(folders), env.passwords, env.timeout);
}

void MailStore::saveSnapshot(const QUuid &accountID)
{
    if (isDemoField)
        return;
    // An account whose snapshot is already gone writes nothing, so a late save cannot put an empty
    // list in its place.
    const auto it = snapshotsField.constFind(accountID);
    if (it != snapshotsField.cend())
        MailCache::saveSnapshotLater(*it, accountID); // a failed write leaves memory ahead of disk
}

// --- field assignment ----------------------------------------------------------------------

namespace {

// Fields whose values compare: notify only when the value changes.
template <typename T, typename Signal>
void assignCompared(MailStore *store, T &field, const T &value, Signal changed)
{
    if (field == value)
        return;
    // The new value is in place before the signal goes out, so a directly connected slot that
    // reads the field sees it.
    field = value;
    Q_EMIT(store->*changed)();
}

// Fields that notify on every assignment.
template <typename T, typename Signal>
void assignAlways(MailStore *store, T &field, const T &value, Signal changed)
{
    field = value;
    Q_EMIT(store->*changed)();
}

} // namespace

void MailStore::setAccounts(const Accounts &value)
{
    assignCompared(this, accountsField, value, &MailStore::accountsChanged);
}
void MailStore::setSnapshots(const Snapshots &value)
{
    assignAlways(this, snapshotsField, value, &MailStore::snapshotsChanged);
}
void MailStore::setSyncing(const AccountIDs &value)
{
    assignCompared(this, syncingField, value, &MailStore::syncingChanged);
}
void MailStore::setProblems(const Problems &value)
{
    assignCompared(this, problemsField, value, &MailStore::problemsChanged);
}
void MailStore::setLastRefresh(const QDateTime &value)
{
    // Two absent dates are equal; QDateTime already compares invalid with invalid as equal.
    assignCompared(this, lastRefreshField, value, &MailStore::lastRefreshChanged);
}
void MailStore::setSessions(const Sessions &value)
{
    assignAlways(this, sessionsField, value, &MailStore::sessionsChanged);
}
void MailStore::setParsed(const ParsedMessages &value)
{
    assignAlways(this, parsedField, value, &MailStore::parsedChanged);
}
void MailStore::setParsedOrder(const QStringList &value)
{
    assignCompared(this, parsedOrderField, value, &MailStore::parsedOrderChanged);
}
void MailStore::setPendingRemovals(const MessageKeys &value)
{
    assignCompared(this, pendingRemovalsField, value, &MailStore::pendingRemovalsChanged);
}
void MailStore::setRefreshLoop(const RefreshLoopHandle &value)
{
    // The same task, or none over none, is no change.
    assignCompared(this, refreshLoopField, value, &MailStore::refreshLoopChanged);
}
void MailStore::setServerSearch(const OptionalServerSearch &value)
{
    assignAlways(this, serverSearchField, value, &MailStore::serverSearchChanged);
}
void MailStore::setUnsubscribing(const Unsubscribing &value)
{
    assignCompared(this, unsubscribingField, value, &MailStore::unsubscribingChanged);
}
void MailStore::setOnNewMail(const NewMailHandler &value)
{
    assignAlways(this, onNewMailField, value, &MailStore::onNewMailChanged);
}

void MailStore::setSnapshot(const QUuid &accountID, const MailCache::FolderSnapshot &snapshot)
{
    // Replaces the account's whole snapshot; callers that change one message pass in a complete,
    // edited copy.
    snapshotsField.insert(accountID, snapshot);
    Q_EMIT snapshotsChanged();
}
void MailStore::removeSnapshot(const QUuid &accountID)
{
    snapshotsField.remove(accountID);
    // The piles remembered for this account were derived from the lists just removed, so they go
    // too.
    inboxPiles.forget(accountID);
    Q_EMIT snapshotsChanged();
}
void MailStore::setProblem(const QUuid &accountID, const QString &text)
{
    // One text per account: a second problem overwrites the first.
    problemsField.insert(accountID, text);
    Q_EMIT problemsChanged();
}
void MailStore::removeProblem(const QUuid &accountID)
{
    problemsField.remove(accountID);
    Q_EMIT problemsChanged();
}
void MailStore::insertSyncing(const QUuid &accountID)
{
    // A set, not a counter: two inserts for one account are undone by a single removal.
    syncingField.insert(accountID);
    Q_EMIT syncingChanged();
}
void MailStore::removeSyncing(const QUuid &accountID)
{
    syncingField.remove(accountID);
    Q_EMIT syncingChanged();
}
void MailStore::setSession(const QUuid &accountID, std::shared_ptr<AccountSession> session)
{
    // Replacing an entry gives up only the store's share of the old session; running work that
    // holds its own pointer keeps that session alive.
    sessionsField.insert(accountID, std::move(session));
    Q_EMIT sessionsChanged();
}
void MailStore::removeSession(const QUuid &accountID)
{
    sessionsField.remove(accountID);
    Q_EMIT sessionsChanged();
}
void MailStore::insertPendingRemoval(const QString &messageKey)
{
    // Only the key is recorded and the snapshot keeps the message, so taking the key out again is
    // enough to bring it back.
    pendingRemovalsField.insert(messageKey);
    Q_EMIT pendingRemovalsChanged();
}
void MailStore::removePendingRemoval(const QString &messageKey)
{
    pendingRemovalsField.remove(messageKey);
    Q_EMIT pendingRemovalsChanged();
}
void MailStore::setUnsubscribeState(const QString &subscriptionKey, const UnsubscribeState &state)
{
    unsubscribingField.insert(subscriptionKey, state);
    Q_EMIT unsubscribingChanged();
}

// --- launch back-fill and badge ------------------------------------------------------------

void MailStore::backfillCachedBodies()
{
    // The ids are copied first because setSnapshot changes the hash inside the loop, which could
    // invalidate iterators into it.
    const QList<QUuid> ids = snapshotsField.keys();
    for (const QUuid &id : ids) {
        // Looked at read-only first: copying a list to change it costs a deep copy, and most
        // inboxes hold no code at all.
        const QList<MessageSummary> current =
            std::as_const(snapshotsField).value(id).messages.value(MailboxKind::inbox);
        if (std::none_of(current.cbegin(), current.cend(),
                         [](const MessageSummary &s) { return s.signInCode.has_value(); }))
            continue;
        // A working copy: edits to it reach the store only through setSnapshot below, so an inbox
        // whose codes all hold causes no signal and no write.
        MailCache::FolderSnapshot snapshot = snapshotsField.value(id);
        auto inbox = snapshot.messages.find(MailboxKind::inbox);
        if (inbox == snapshot.messages.end() || inbox->isEmpty())
            continue;
        bool changed = false;
        for (MessageSummary &summary : *inbox) {
            if (!summary.signInCode)
                continue; // only codes found earlier are re-checked, never new ones added
            // Stays absent when no raw message is cached; the code must then be found from the
            // subject alone.
            std::optional<QString> body;
            if (const std::optional<QByteArray> raw = MailCache::readMessage(summary)) {
                const ParsedMessage parsed(*raw);
                body = bodyText(parsed.html, parsed.text);
            }
            std::optional<QString> code = extractSignInCode(summary.subject, body);
            // Absent and present compare as different. A stored 123456 that is found again changes
            // nothing; if the text now yields no code, the stored one is cleared and the snapshot
            // counts as changed.
            if (code != summary.signInCode) {
                summary.signInCode = std::move(code);
                changed = true;
            }
        }
        if (!changed)
            continue;
        // Memory first, then disk: saveSnapshot takes no snapshot but looks up the one in the
        // store, and in the other order would write the old codes.
        setSnapshot(id, snapshot);
        saveSnapshot(id);
    }
}

void MailStore::updateDockBadge()
{
    // Counted from the snapshots in memory, so call this after they have been updated. Without a
    // badge the number is simply dropped.
    const int count = unreadCount(MailScope::everything());
    if (badge)
        badge->show(count);
}

} // namespace solvane
