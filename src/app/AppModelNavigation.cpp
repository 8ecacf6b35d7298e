/*
 * Decides which messages are listed and moves the user between pages, scopes, tabs and messages.
 * The lists are computed from the section, scope, inbox tab and search text, with server search
 * hits kept apart from local ones but placed after them for stepping through. refreshDerived()
 * pushes the results into the list models and caches two values to signal their changes;
 * connectStore() ties it to the store and preferences.
 */
#include "app/AppModel.h"

#include "app/HorizontalSpace.h"
#include "app/TextMatcher.h"
#include "model/SmartInbox.h"

namespace solvane {

namespace {

// A missing name and an empty one both fall back to the email.
QString nameOrEmail(const MailAddress &address)
{
    return address.name && !address.name->isEmpty() ? *address.name : address.email;
}

bool matches(const MessageSummary &m, const TextMatcher &matcher)
{
    if (matcher.contains(m.subject))
        return true;
    if (m.from && ((m.from->name && matcher.contains(*m.from->name)) || matcher.contains(m.from->email)))
        return true;
    // Recipients are matched as one joined string. One with a name is represented by that name
    // alone, whereas the sender is matched by name and email.
    if (!m.to.isEmpty()) {
        QStringList names;
        names.reserve(m.to.size());
        for (const MailAddress &address : m.to)
            names.append(nameOrEmail(address));
        if (matcher.contains(names.join(QLatin1Char(' '))))
            return true;
    }
    return m.snippet && matcher.contains(*m.snippet);
}

bool fitsPage(const MessageSummary &m, Page page)
{
    switch (page) {
    // Accepts any kind except sent and junk, so a server hit from some other folder still shows on
    // the inbox page.
    case Page::inbox: return m.kind != MailboxKind::sent && m.kind != MailboxKind::junk;
    case Page::starred: return m.isFlagged;
    case Page::sent: return m.kind == MailboxKind::sent;
    // Server-only hits are never added on these pages.
    case Page::spam:
    case Page::settings:
    case Page::subscriptions: return false;
    }
    return false;
}

Page pageOfKind(MailboxKind kind)
{
    switch (kind) {
    case MailboxKind::sent: return Page::sent;
    case MailboxKind::junk: return Page::spam;
    // Kinds without a page of their own open under the inbox.
    default: return Page::inbox;
    }
}

} // namespace

QList<MessageSummary> AppModel::visibleMessages() const
{
    const QString text = trimHorizontalSpace(queryField);
    QList<MessageSummary> list;
    switch (sectionField) {
    case Page::inbox:
        // The tabs apply only while no search is typed; a search covers the whole inbox, so a hit
        // is found whichever tab it is under.
        list = text.isEmpty() && preferencesField->smartInbox()
                 ? storeField->messages(inboxTabField, scopeField)
                 : storeField->messages(MailboxKind::inbox, scopeField);
        break;
    case Page::starred: list = storeField->starred(scopeField); break;
    case Page::sent: list = storeField->messages(MailboxKind::sent, scopeField); break;
    case Page::spam: list = storeField->messages(MailboxKind::junk, scopeField); break;
    case Page::settings:
    // Returns before the filter, as these pages list no messages.
    case Page::subscriptions: return {};
    }
    if (!text.isEmpty()) {
        const TextMatcher matcher(text);
        list.removeIf([&](const MessageSummary &m) { return !matches(m, matcher); });
    }
    return list;
}

QList<MessageSummary> AppModel::serverOnlyResults() const
{
    const QString text = trimHorizontalSpace(queryField);
    const auto &search = storeField->serverSearch();
    // Results count only for the query and scope they were requested with. Once either changes,
    // the old hits vanish from the list instead of showing under the wrong search.
    if (text.isEmpty() || !search || search->query != text || !(search->scope == scopeField))
        return {};
    QSet<QString> shown;
    for (const MessageSummary &m : visibleMessages()) {
        shown.insert(m.id());
        // The same mail may come back from the server under another id(), so its messageID is
        // remembered as well.
        if (m.messageID)
            shown.insert(*m.messageID);
    }
    QList<MessageSummary> results = storeField->serverSearchResults();
    results.removeIf([&](const MessageSummary &m) {
        const QString key = m.id();
        // Without a messageID the second test repeats the first, so such a message is compared by
        // id() alone.
        return shown.contains(key) || shown.contains(m.messageID.value_or(key))
            || !fitsPage(m, sectionField);
    });
    return results;
}

bool AppModel::isSearchingServer() const
{
    const auto &search = storeField->serverSearch();
    // Uses the same query and scope test as serverOnlyResults(), so a search still running for
    // earlier text does not count.
    return search && search->isRunning && search->query == trimHorizontalSpace(queryField)
        && search->scope == scopeField;
}

void AppModel::select(const std::optional<MessageSummary> &message)
{
    setSelectedID(message ? std::optional<QString>(message->id()) : std::nullopt);
}

void AppModel::select(const QString &messageKey)
{
    setSelectedKey(messageKey);
}

void AppModel::moveSelection(int step)
{
    // Local and server hits form one sequence, so stepping past the last local message reaches the
    // first server one.
    const QList<MessageSummary> list = visibleMessages() + serverOnlyResults();
    if (list.isEmpty())
        return;
    // Stays -1 when nothing is selected or the selected message is not in the list.
    qsizetype at = -1;
    for (qsizetype i = 0; selectedIDField && i < list.size(); ++i)
        if (list.at(i).id() == *selectedIDField) {
            at = i;
            break;
        }
    // Without a starting point, down begins at the top and up at the bottom. Otherwise the ends
    // hold: in a list of 5, index 4 with step 1 gives 5, clamped back to 4. The empty check above
    // keeps the upper bound from going below zero.
    if (at < 0)
        at = step > 0 ? 0 : list.size() - 1;
    else
        at = std::clamp<qsizetype>(at + step, 0, list.size() - 1);
    select(list.at(at));
}

// Prefers the message after, then the one before. In A, B, C the neighbor of B is C and that of C
// is B; a lone message has none. Call it while the message is still listed, or the result is
// empty.
std::optional<MessageSummary> AppModel::neighbor(const MessageSummary &message) const
{
    const QList<MessageSummary> list = visibleMessages() + serverOnlyResults();
    const QString key = message.id();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).id() != key)
            continue;
        if (i + 1 < list.size())
            return list.at(i + 1);
        if (i > 0)
            return list.at(i - 1);
        return std::nullopt;
    }
    return std::nullopt;
}

// Walks the store's snapshots and does not look at server search results, which is how
// openMessage() tells the two apart.
bool AppModel::isInCachedLists(const QString &messageKey) const
{
    for (const MailCache::FolderSnapshot &snapshot : storeField->snapshots())
        for (const QList<MessageSummary> &list : snapshot.messages)
            for (const MessageSummary &summary : list)
                if (summary.id() == messageKey)
                    return true;
    return false;
}

void AppModel::openMessage(const QString &messageKey)
{
    const std::optional<MessageSummary> message = storeField->message(messageKey);
    if (!message)
        return;
    setCompose(std::nullopt);
    setAddingAccount(false);
    // A message known only from the server search lives in that search's results: clearing the
    // text would drop it from the store and empty the reader at once.
    if (!queryField.isEmpty() && isInCachedLists(messageKey))
        setQuery(QString());
    setSection(pageOfKind(message->kind));
    // Widens the scope only when it would hide the message; a scope that includes the account is
    // kept.
    if (!storeField->accountIDs(scopeField).contains(message->accountID))
        setScope(MailScope::everything());
    // Picks the tab with the user's sender rules, so that the list shown is the one holding the
    // message.
    if (message->kind == MailboxKind::inbox && preferencesField->smartInbox())
        setInboxTab(categorize(*message, preferencesField->senderRules()));
    // Comes last, when page, scope and tab already match the message.
    select(message);
}

void AppModel::showPage(Page page)
{
    // Showing the current page again keeps its selection and search text.
    if (page != sectionField) {
        setSelectedID(std::nullopt);
        if (!queryField.isEmpty())
            setQuery(QString());
    }
    setSection(page);
    setAddingAccount(false);
    // Refreshes these folders each time they are shown, even if the page was already open.
    if (page == Page::sent || page == Page::spam) {
        const MailboxKind kind = page == Page::sent ? MailboxKind::sent : MailboxKind::junk;
        QCoro::Task<void> refreshing = storeField->refresh({kind}); // not kept, never cancelled
        Q_UNUSED(refreshing);
    }
}

void AppModel::showPage(const QString &page)
{
    if (const auto known = pageFromRawValue(page))
        showPage(*known);
}

void AppModel::selectScope(const MailScope &scope)
{
    // Choosing the active scope again switches it off: picking the same account twice ends at all
    // inboxes. Callers that need a fixed result use setScope().
    setScope(scope == scopeField ? MailScope::everything() : scope);
    if (sectionField == Page::settings || sectionField == Page::subscriptions || addingAccountField) {
        setAddingAccount(false);
        setSection(Page::inbox);
    }
}

void AppModel::selectAllInboxes()
{
    selectScope(MailScope::everything());
}

void AppModel::selectProviderScope(const QString &providerID)
{
    if (const auto id = providerIDFromRaw(providerID))
        selectScope(MailScope::provider(*id));
}

void AppModel::selectAccountScope(const QString &accountID)
{
    const QUuid id(accountID);
    if (!id.isNull())
        selectScope(MailScope::account(id));
}

QString AppModel::scopeTitle() const
{
    switch (scopeField.kind) {
    case MailScope::Kind::all: return QStringLiteral("All inboxes");
    case MailScope::Kind::account:
        for (const Account &account : storeField->accounts())
            if (account.id == scopeField.accountID)
                return storeField->displayName(account);
        // Reached when the scope names an account the store no longer lists.
        return QStringLiteral("Inbox");
    case MailScope::Kind::provider: return Provider::preset(scopeField.providerID).name;
    }
    return {};
}

QCoro::Task<void> AppModel::refresh()
{
    // The inbox is always included; the sent and spam pages add their own folder to it.
    QList<MailboxKind> kinds{MailboxKind::inbox};
    if (sectionField == Page::sent)
        kinds.append(MailboxKind::sent);
    else if (sectionField == Page::spam)
        kinds.append(MailboxKind::junk);
    co_await storeField->refresh(kinds);
}

void AppModel::startRefresh()
{
    // The coroutine keeps running after the task object is dropped.
    QCoro::Task<void> refreshing = refresh();
    Q_UNUSED(refreshing);
}

// Call once: a second call would double the connections and run refreshDerived() twice per signal.
// The loop needs its four store signals to share one signature, since the braced list must have a
// single element type.
void AppModel::connectStore()
{
    for (auto signal : {&MailStore::snapshotsChanged, &MailStore::pendingRemovalsChanged,
                        &MailStore::serverSearchChanged, &MailStore::accountsChanged})
        connect(storeField, signal, this, &AppModel::refreshDerived);
    connect(preferencesField, &Preferences::smartInboxChanged, this, &AppModel::refreshDerived);
    connect(preferencesField, &Preferences::senderRulesChanged, this, &AppModel::refreshDerived);
}

void AppModel::refreshDerived()
{
    visibleListField->setMessages(visibleMessages());
    serverResultListField->setMessages(serverOnlyResults());
    // The flag and the title are signalled only on a real change, and the cache is updated first
    // so that slots reading it see the new value.
    if (const bool searching = isSearchingServer(); searching != isSearchingServerCache) {
        isSearchingServerCache = searching;
        Q_EMIT isSearchingServerChanged();
    }
    if (QString title = scopeTitle(); title != scopeTitleCache) {
        scopeTitleCache = std::move(title);
        Q_EMIT scopeTitleChanged();
    }
}

} // namespace solvane
