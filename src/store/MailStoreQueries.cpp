// The read side of the store: every answer is computed from the current state on each call
// (the inbox piles are remembered only while the very list they were worked out for stays),
// so nothing here can go stale and nothing touches the disk or the network.
#include "store/MailStore.h"

#include "model/InboxPiles.h"
#include "model/Preferences.h"
#include "model/SmartInbox.h"

#include <algorithm>
#include <vector>

namespace solvane {
namespace {

// Line breaks and other white space do not count as blank here.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// For text made only of blanks, begin meets end and the result is empty, which displayName treats
// as no nickname.
QString trimSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Upper-cases the first letter of every word and lower-cases the rest.
QString capitalizedWords(const QString &text)
{
    // "MY shop" becomes "My Shop"; white space is copied as it is, so runs of spaces keep their
    // length.
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (QChar c : text) {
        if (c.isSpace()) {
            wordStart = true;
            out.append(c);
        } else {
            out.append(wordStart ? c.toUpper() : c.toLower());
            wordStart = false;
        }
    }
    return out;
}

// Stable newest-first order of the collected summaries, without moving the summaries
// themselves while sorting.
QList<MessageSummary> newestFirst(const std::vector<const MessageSummary *> &collected)
{
    // Each date is converted once here, so the sort compares plain integers. The pointers must
    // stay valid until the summaries are copied out below.
    std::vector<std::pair<qint64, const MessageSummary *>> keyed;
    keyed.reserve(collected.size());
    for (const MessageSummary *s : collected)
        keyed.emplace_back(s->date.toMSecsSinceEpoch(), s);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<MessageSummary> out;
    out.reserve(qsizetype(keyed.size()));
    for (const auto &entry : keyed)
        out.append(*entry.second);
    return out;
}

} // namespace

// An account scope returns its id without checking that the account exists; visit and hasFolder
// skip ids that have no snapshot. The other scopes keep the stored order of the accounts.
QList<QUuid> MailStore::accountIDs(const MailScope &scope) const
{
    switch (scope.kind) {
    case MailScope::Kind::account:
        return {scope.accountID};
    case MailScope::Kind::provider: {
        QList<QUuid> ids;
        for (const Account &account : accountsField)
            if (account.provider == scope.providerID)
                ids.append(account.id);
        return ids;
    }
    case MailScope::Kind::all:
        break;
    }
    QList<QUuid> ids;
    ids.reserve(accountsField.size());
    for (const Account &account : accountsField)
        ids.append(account.id);
    return ids;
}

QList<Account> MailStore::orderedAccounts() const
{
    QList<Account> ordered = accountsField;
    // A stable sort on the provider's position keeps one provider's accounts in stored order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Account &a, const Account &b) {
        return static_cast<int>(a.provider) < static_cast<int>(b.provider);
    });
    return ordered;
}

// Looking at the last group alone is enough because orderedAccounts puts the accounts of one
// provider next to each other; in unsorted order a provider could get several groups.
QList<MailStore::ProviderGroup> MailStore::accountsByProvider() const
{
    QList<ProviderGroup> groups;
    for (const Account &account : orderedAccounts()) {
        if (!groups.isEmpty() && groups.last().first.id == account.provider)
            groups.last().second.append(account);
        else
            groups.append({Provider::preset(account.provider), {account}});
    }
    return groups;
}

// Picks the shortest label that still tells the accounts apart: a nickname that is not blank, then
// the provider's name, then a name made from the domain, and finally the part before the at sign.
QString MailStore::displayName(const Account &account) const
{
    if (account.nickname) {
        const QString nickname = trimSpacesAndTabs(*account.nickname);
        if (!nickname.isEmpty())
            return nickname;
    }
    const Provider &preset = Provider::preset(account.provider);
    const QString domain = account.domain();
    // Both counts include the account itself, so 1 means that no other account shares the provider
    // or domain.
    int sameProvider = 0, sameDomain = 0;
    for (const Account &other : accountsField) {
        sameProvider += other.provider == account.provider;
        sameDomain += other.domain() == domain;
    }
    const bool knownDomain = preset.domains.contains(domain);
    if (sameProvider == 1 && account.provider != Provider::ID::other && knownDomain)
        return preset.name;
    // A domain the preset does not list, used by one account, gives its first non-empty piece as
    // the label: "my-shop.example" becomes "my-shop" and then "My Shop". A domain without pieces
    // is used whole.
    if (!knownDomain && sameDomain <= 1) {
        QString label = domain;
        for (const QString &piece : domain.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            label = piece;
            break;
        }
        return capitalizedWords(label.replace(QLatin1Char('-'), QLatin1Char(' ')));
    }
    return account.localPart();
}

// The common walk behind the lists and counts, which leaves out messages waiting for removal. The
// callback gets a null piles pointer unless withPiles is set, so only callers that ask for piles
// may use it without a test.
void MailStore::visit(MailboxKind kind, const MailScope &scope, bool withPiles, const Visitor &each) const
{
    // With nothing pending, the loop below need not build a key for each message.
    const bool filter = !pendingRemovalsField.isEmpty();
    for (const QUuid &id : accountIDs(scope)) {
        const auto snapshot = snapshotsField.constFind(id);
        if (snapshot == snapshotsField.cend())
            continue;
        const auto list = snapshot->messages.constFind(kind);
        if (list == snapshot->messages.cend())
            continue;
        InboxPiles::List *piles = withPiles ? &inboxPiles.of(id, *list, preferencesField->senderRules()) : nullptr;
        // The index counts hidden messages too, because the piles belong to the full list;
        // numbering only the visible ones would pair a message with another one's pile.
        for (qsizetype i = 0; i < list->size(); ++i)
            if (!filter || !pendingRemovalsField.contains(list->at(i).id()))
                each(list->at(i), piles, i);
    }
}

// The result points into the snapshot lists, so it must be used before the snapshots change; the
// callers here copy the summaries out at once through newestFirst. Without a pile, every visible
// message is taken.
std::vector<const MessageSummary *> MailStore::collect(MailboxKind kind, const MailScope &scope,
                                                       std::optional<MailCategory> pile) const
{
    std::vector<const MessageSummary *> collected;
    visit(kind, scope, pile.has_value(), [&](const MessageSummary &summary, InboxPiles::List *piles, qsizetype i) {
        if (!piles || piles->at(i) == *pile)
            collected.push_back(&summary);
    });
    return collected;
}

QList<MessageSummary> MailStore::messages(MailboxKind kind, const MailScope &scope) const
{
    return newestFirst(collect(kind, scope, std::nullopt));
}

// Looks at the inbox and Sent only; flagged messages in other folders are not listed.
QList<MessageSummary> MailStore::starred(const MailScope &scope) const
{
    std::vector<const MessageSummary *> flagged;
    for (MailboxKind kind : {MailboxKind::inbox, MailboxKind::sent})
        visit(kind, scope, false, [&](const MessageSummary &summary, InboxPiles::List *, qsizetype) {
            if (summary.isFlagged)
                flagged.push_back(&summary);
        });
    return newestFirst(flagged);
}

QList<MessageSummary> MailStore::messages(MailCategory category, const MailScope &scope) const
{
    return newestFirst(collect(MailboxKind::inbox, scope, category));
}

int MailStore::inboxUnreadCount(const MailScope &scope) const
{
    int unread = 0;
    visit(MailboxKind::inbox, scope, false, [&](const MessageSummary &summary, InboxPiles::List *, qsizetype) {
        unread += !summary.isSeen;
    });
    return unread;
}

// With the smart inbox on, three unread messages of which one is important count as 1; with it off
// they count as 3.
int MailStore::unreadCount(const MailScope &scope) const
{
    if (!preferencesField->smartInbox())
        return inboxUnreadCount(scope);
    // The unread test first: most of an inbox is read, and those need no pile.
    int unread = 0;
    visit(MailboxKind::inbox, scope, true, [&](const MessageSummary &summary, InboxPiles::List *piles, qsizetype i) {
        unread += !summary.isSeen && piles->at(i) == MailCategory::important;
    });
    return unread;
}

QHash<MailCategory, PileCount> MailStore::pileCounts(const MailScope &scope) const
{
    QHash<MailCategory, PileCount> counts;
    visit(MailboxKind::inbox, scope, true, [&](const MessageSummary &summary, InboxPiles::List *piles, qsizetype i) {
        // The lookup creates a zeroed entry on first use, so a category without visible messages
        // is absent from the result rather than present with zeros.
        PileCount &count = counts[piles->at(i)];
        ++count.messages;
        count.unread += !summary.isSeen;
    });
    return counts;
}

// Unlike the list queries, this also finds messages hidden while their removal is pending. The
// cached lists are tried before the server search hits.
std::optional<MessageSummary> MailStore::message(const QString &id) const
{
    // The uid ends the key; comparing it first spares building the key of every summary.
    bool numeric = false;
    // Counting sections from the end takes 42 from a key ending in "|42", even if a folder name
    // holds the separator itself. A last section that is no number cannot match.
    const quint32 uid = id.section(QLatin1Char('|'), -1).toUInt(&numeric);
    if (!numeric)
        return std::nullopt;
    // A uid can repeat in another folder or account, so the full key still decides.
    auto matches = [&](const MessageSummary &s) { return s.uid == uid && s.id() == id; };
    for (const MailCache::FolderSnapshot &snapshot : snapshotsField)
        for (const QList<MessageSummary> &list : snapshot.messages)
            for (const MessageSummary &summary : list)
                if (matches(summary))
                    return summary;
    if (serverSearchField)
        for (const MessageSummary &summary : serverSearchField->results)
            if (matches(summary))
                return summary;
    return std::nullopt;
}

std::optional<MessageSummary> MailStore::latestSignInCode(double withinMinutes,
                                                          const QDateTime &now) const
{
    // For 1.5 minutes this goes back 90000 ms; a message dated exactly at the cutoff still counts.
    // The list below is newest first, so the first match is the latest.
    const QDateTime cutoff = now.addMSecs(-qRound64(withinMinutes * 60000.0));
    for (const MessageSummary &summary : messages(MailboxKind::inbox, MailScope::everything()))
        if (summary.signInCode && summary.date >= cutoff)
            return summary;
    return std::nullopt;
}

// A folder whose list is empty still counts, since only the presence of the kind in the snapshot
// is tested.
bool MailStore::hasFolder(MailboxKind kind, const MailScope &scope) const
{
    for (const QUuid &id : accountIDs(scope)) {
        const auto snapshot = snapshotsField.constFind(id);
        if (snapshot != snapshotsField.cend() && snapshot->messages.contains(kind))
            return true;
    }
    return false;
}

// No category means removing the rule, and only under the exact key built here: clearing a
// sender's rule leaves a rule for the whole domain in place.
void MailStore::setSenderRule(std::optional<MailCategory> category, const MessageSummary &message,
                              bool wholeDomain)
{
    if (!message.from)
        return;
    // Lower case gives one key for a sender however the address was written.
    QString key = message.from->email.toLower();
    if (wholeDomain) {
        const QStringList pieces = key.split(QLatin1Char('@'), Qt::SkipEmptyParts);
        // The leading at sign keeps a domain key such as "@news.example" distinct from a full
        // address in the same table.
        key = QLatin1Char('@') + (pieces.isEmpty() ? key : pieces.last());
    }
    SenderRules rules = preferencesField->senderRules();
    if (category)
        rules.insert(key, *category);
    else
        rules.remove(key);
    // Preferences writes the whole table under "senderRules" and notifies on a change.
    preferencesField->setSenderRules(rules);
    // A rule can move unread mail into or out of the important pile, which changes unreadCount
    // while the smart inbox is on.
    updateDockBadge();
}

} // namespace solvane
