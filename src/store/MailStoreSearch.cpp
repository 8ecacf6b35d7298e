// Searching the servers: the cached lists hold only each folder's newest messages.
#include "store/MailStore.h"

#include "store/ErrorText.h"

#include <QCoroFuture>

#include <algorithm>
#include <vector>

namespace solvane {

QCoro::Task<void> MailStore::search(QString query, MailScope scope)
{
    setServerSearch(ServerSearch{query, scope, {}, true});
    QPointer<MailStore> self(this);
    QCoro::Task<QList<MessageSummary>> asking = searchServers(query, scope, 25);
    QList<MessageSummary> results = co_await asking;
    if (!self)
        co_return;
    // Whichever search started last owns the field: a stale answer is dropped.
    if (!serverSearchField || serverSearchField->query != query || !(serverSearchField->scope == scope))
        co_return;
    ServerSearch finished = *serverSearchField;
    finished.results = std::move(results);
    finished.isRunning = false;
    setServerSearch(finished);
}

QCoro::Task<void> MailStore::searchAccount(QPointer<MailStore> store, QUuid accountID,
                                           std::shared_ptr<AccountSession> session, QString query,
                                           int limit,
                                           std::shared_ptr<QList<MessageSummary>> collected)
{
    try {
        const QList<MessageSummary> hits = co_await session->search(query, limit);
        collected->append(hits); // in the order the accounts answer
    } catch (...) {
        // The account adds no hits, but "no results" must not hide that it could not search.
        if (store && store->isCurrent(accountID, session.get()))
            store->setProblem(accountID, errorText(std::current_exception()));
    }
}

QCoro::Task<QList<MessageSummary>> MailStore::searchServers(QString query, MailScope scope, int limit)
{
    auto collected = std::make_shared<QList<MessageSummary>>();
    std::vector<QCoro::Task<void>> children;
    for (const QUuid &id : accountIDs(scope)) {
        const std::shared_ptr<AccountSession> session = sessionsField.value(id);
        if (session)
            children.push_back(searchAccount(QPointer<MailStore>(this), id, session, query,
                                             limit, collected));
    }
    for (QCoro::Task<void> &child : children)
        co_await child;

    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(collected->size()));
    for (qsizetype i = 0; i < collected->size(); ++i)
        order.emplace_back(collected->at(i).date.toMSecsSinceEpoch(), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    // One entry per message: by Message-ID, else by message key. A message filed in two
    // folders, or received by two of the user's accounts, is listed once.
    QSet<QString> seen;
    QList<MessageSummary> merged;
    for (const auto &[date, index] : order) {
        const MessageSummary &hit = collected->at(index);
        const QString identity = hit.messageID ? QStringLiteral("m:") + *hit.messageID
                                               : QStringLiteral("k:") + hit.id();
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        merged.append(hit);
    }
    co_return merged;
}

QList<MessageSummary> MailStore::serverSearchResults() const
{
    if (!serverSearchField)
        return {};
    QList<MessageSummary> visible = serverSearchField->results;
    if (!pendingRemovalsField.isEmpty())
        visible.removeIf([&](const MessageSummary &s) { return pendingRemovalsField.contains(s.id()); });
    return visible;
}

} // namespace solvane
