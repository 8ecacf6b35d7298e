/*
 * Brings a message's body to its reader and reports each step through changed. Both appear and
 * tryAgain end in the same coroutine, which returns early once a body is there.
 */
#include "screens/mailbox/ReaderLoad.h"

#include "store/ErrorText.h"
#include "store/MailStore.h"

#include <QCoroTask>

namespace solvane {

ReaderLoad::ReaderLoad(MailStore *store, const MessageSummary &message, QObject *parent)
    : QObject(parent), store(store), message(message)
{
}

void ReaderLoad::appear()
{
    if (!body && store) {
        body = store->cachedMessage(message.id());
        if (body)
            Q_EMIT changed();
    }
    // Runs even after a cache hit, because load also marks the message read.
    load(this);
}

void ReaderLoad::tryAgain()
{
    load(this);
}

QCoro::Task<void> ReaderLoad::load(QPointer<ReaderLoad> self)
{
    if (!self || !self->store)
        co_return;
    // Marking read comes before the cache test, so a message whose body was cached is marked
    // read too.
    if (!self->message.isSeen) {
        self->store->setRead(self->message, true);
        self->message.isSeen = true;
    }
    if (self->body)
        co_return;
    if (self->failureText) {
        self->failureText.reset();
        Q_EMIT self->changed();
    }
    // A local copy, since the reader may be destroyed while the coroutine waits.
    const MessageSummary message = self->message;
    MailStore *store = self->store;
    std::optional<ParsedMessage> loaded;
    std::optional<QString> failure;
    try {
        loaded = co_await store->loadMessage(message);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // The guarded pointer is null if the reader went during the wait; no member may be touched
    // before this test.
    if (!self)
        co_return;
    // After an exception loaded is still empty, so the body stays unset and a retry can load
    // again.
    self->body = std::move(loaded);
    self->failureText = std::move(failure);
    Q_EMIT self->changed();
}

} // namespace solvane
