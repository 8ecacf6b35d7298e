#pragma once

#include "app/Clock.h"
#include "app/ComposeDraft.h"
#include "mail/OutgoingMessage.h"
#include "model/Account.h"

#include <QUuid>

#include <memory>

namespace solvane {

// The one message held back during the undo-send window: the draft exactly as sent (reopened
// on undo or failure), the message to submit, a copy of the account and the delayed delivery.
struct PendingSend
{
    QUuid id = QUuid::createUuid();
    ComposeDraft draft;
    OutgoingMessage outgoing;
    Account account;
    std::shared_ptr<Clock::Timer> task;

    // Equal by identity: a record is replaced, never edited.
    bool operator==(const PendingSend &other) const { return id == other.id; }
};

} // namespace solvane
