#pragma once

#include "model/MailCategory.h"
#include "model/MessageSummary.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <vector>

namespace solvane {

// What one pile of an inbox holds: its messages and how many of them are unread.
struct PileCount {
    int messages = 0;
    int unread = 0;
};

// The smart-inbox pile of every message of each account's inbox list, worked out the first
// time it is asked for and kept for as long as that very list and the sender rules stay the
// same. Every count and pile a screen shows classifies the same cached inbox again, often
// several times for one change of the store; classifying once per list keeps that cheap.
//
// The list is held as a shallow copy, so it cannot change under the piles: any write to the
// store's list detaches it from the copy kept here, the two stop sharing their elements and
// the piles are worked out afresh. Main thread only, like the store that asks.
class InboxPiles
{
public:
    // The piles of one inbox list, in the list's order.
    class List
    {
    public:
        MailCategory at(qsizetype index);

    private:
        friend class InboxPiles;
        QList<MessageSummary> messages;
        SenderRules rules;
        std::vector<qint8> piles; // -1 until worked out
    };

    // The piles of the account's current inbox list under the rules.
    List &of(const QUuid &accountID, const QList<MessageSummary> &inbox, const SenderRules &rules);
    void forget(const QUuid &accountID);

private:
    QHash<QUuid, List> lists;
};

} // namespace solvane
