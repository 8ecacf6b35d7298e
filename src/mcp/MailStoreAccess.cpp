#include "mcp/MailStoreAccess.h"

#include "mcp/OneShot.h"

#include <QCoroTimer>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace solvane {

MailStoreAccess::MailStoreAccess()
    : preferences(std::make_unique<Preferences>()),
      store(std::make_unique<MailStore>(preferences.get(), /*demo=*/false))
{
    // What MailStore::messages reads: the accounts (for the scope), their lists, and the
    // messages hidden while they move.
    const auto forget = [this] { kept.clear(); };
    QObject::connect(store.get(), &MailStore::accountsChanged, [this] {
        kept.clear();
        names.clear();
    });
    QObject::connect(store.get(), &MailStore::snapshotsChanged, forget);
    QObject::connect(store.get(), &MailStore::pendingRemovalsChanged, forget);
}

MailStoreAccess::~MailStoreAccess() = default;

QList<Account> MailStoreAccess::accounts() const { return store->accounts(); }
QList<Account> MailStoreAccess::orderedAccounts() const { return store->orderedAccounts(); }
QString MailStoreAccess::displayName(const Account &account) const
{
    const auto known = names.constFind(account.id);
    if (known != names.cend())
        return *known;
    const QString name = store->displayName(account);
    // Only an account the store holds is remembered: its label changes with the accounts.
    if (std::any_of(store->accounts().cbegin(), store->accounts().cend(),
                    [&](const Account &held) { return held == account; }))
        names.insert(account.id, name);
    return name;
}

std::optional<QString> MailStoreAccess::problem(const QUuid &accountID) const
{
    const auto found = store->problems().constFind(accountID);
    if (found == store->problems().constEnd())
        return std::nullopt;
    return *found;
}

SenderRules MailStoreAccess::senderRules() const { return preferences->senderRules(); }

QList<MessageSummary> MailStoreAccess::messages(MailboxKind kind, const MailScope &scope) const
{
    for (const KeptList &entry : std::as_const(kept))
        if (entry.kind == kind && entry.scope == scope)
            return entry.list;
    // Kinds times the scopes an assistant names: a handful, but never without end.
    constexpr qsizetype maxKept = 32;
    if (kept.size() >= maxKept)
        kept.clear();
    kept.append(KeptList{kind, scope, store->messages(kind, scope)});
    return kept.last().list;
}

QList<MessageSummary> MailStoreAccess::messages(MailCategory category, const MailScope &scope) const
{
    return store->messages(category, scope);
}

QList<MessageSummary> MailStoreAccess::starred(const MailScope &scope) const { return store->starred(scope); }
int MailStoreAccess::inboxUnreadCount(const MailScope &scope) const { return store->inboxUnreadCount(scope); }
std::optional<MessageSummary> MailStoreAccess::message(const QString &id) const { return store->message(id); }

std::optional<MessageSummary> MailStoreAccess::latestSignInCode(int withinMinutes) const
{
    return store->latestSignInCode(double(withinMinutes));
}

QCoro::Task<> MailStoreAccess::refresh(QList<MailboxKind> kinds)
{
    co_await store->refresh(std::move(kinds));
}

QCoro::Task<QList<MessageSummary>> MailStoreAccess::searchServers(QString query, MailScope scope, int limit)
{
    co_return co_await store->searchServers(std::move(query), std::move(scope), limit);
}

QCoro::Task<ParsedMessage> MailStoreAccess::loadMessage(MessageSummary summary)
{
    co_return co_await store->loadMessage(std::move(summary));
}

void MailStoreAccess::setRead(const MessageSummary &summary, bool read) { store->setRead(summary, read); }
void MailStoreAccess::setStarred(const MessageSummary &summary) { store->setStarred(summary); }
bool MailStoreAccess::archive(const MessageSummary &summary) { return store->archive(summary); }

bool MailStoreAccess::canChangeMail() { return preferences->readClaudeCanChangeMail(); }

QCoro::Task<> MailStoreAccess::settle(std::chrono::milliseconds bound)
{
    // Every change the store started is a command queued on its account's session before the
    // action returned, and a session runs its queue in order: an empty operation queued behind
    // them now ends only once each of those commands has ended on the server.
    QList<QFuture<void>> markers;
    for (const std::shared_ptr<AccountSession> &session : store->sessions())
        if (session)
            markers.append(session->serialized([](AccountSession &) {}));
    if (markers.isEmpty())
        co_return;

    // Counted here on the main thread, one watcher per marker: a continuation chained onto the
    // markers (whenAll, then) would run on whichever worker thread finished last, racing the
    // other workers' own finishing and the end of the process.
    auto ended = std::make_shared<OneShot>();
    auto fire = [ended] {
        if (!ended->happened())
            ended->fire();
    };
    auto left = std::make_shared<qsizetype>(markers.size());
    std::vector<std::unique_ptr<QFutureWatcher<void>>> watchers;
    for (const QFuture<void> &marker : std::as_const(markers)) {
        auto watcher = std::make_unique<QFutureWatcher<void>>();
        QObject::connect(watcher.get(), &QFutureWatcher<void>::finished, [left, fire] {
            if (--*left == 0)
                fire();
        });
        watcher->setFuture(marker);
        watchers.push_back(std::move(watcher));
    }
    // A server that never answers holds its queue until the connection's own time-out; the
    // bound keeps the end of the session from waiting longer than that.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, fire);
    timer.start(bound);
    co_await *ended;

    // The actions' own follow-ups (a refused change put back, a moved message dropped from the
    // saved list) were posted to this thread before the last marker ended: let them run.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

} // namespace solvane
