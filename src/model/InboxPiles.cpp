/*
 * Caches the category of inbox messages per account: of() resets the entry when the list or rules
 * changed, and at() classifies a message on first access.
 */
#include "model/InboxPiles.h"

#include "model/SmartInbox.h"

namespace solvane {

MailCategory InboxPiles::List::at(qsizetype index)
{
    // A reference, so the result below lands in the cache. The index must be within the list.
    qint8 &pile = piles[size_t(index)];
    if (pile < 0)
        pile = qint8(categorize(messages.at(index), rules));
    return MailCategory(pile);
}

// The returned reference points into the hash, so adding another account or calling forget() can
// invalidate it.
InboxPiles::List &InboxPiles::of(const QUuid &accountID, const QList<MessageSummary> &inbox,
                                 const SenderRules &rules)
{
    List &list = lists[accountID];
    // Sharing the same elements means holding the same, unchanged summaries.
    const bool same = list.messages.constData() == inbox.constData() && list.messages.size() == inbox.size()
                   && list.rules == rules;
    if (!same || inbox.isEmpty()) {
        list.messages = inbox;
        list.rules = rules;
        list.piles.assign(size_t(inbox.size()), -1);
    }
    return list;
}

void InboxPiles::forget(const QUuid &accountID)
{
    lists.remove(accountID);
}

} // namespace solvane
