#include "store/MailStore.h"

#include <QCoroFuture>
#include <QPointer>

namespace solvane {

QCoro::Task<int> MailStore::archiveAll(Subscription subscription)
{
    const QString sender = subscription.email;
    QPointer<MailStore> self(this);
    int total = 0;
    std::exception_ptr lastFailure;

    // One account after the other: the next starts once the previous one's move and sync ended.
    for (const QUuid &accountID : subscription.accountIDs) {
        if (!self)
            break;
        const std::shared_ptr<AccountSession> session = sessionsField.value(accountID);
        if (!session)
            continue; // the account was removed

        QSet<QString> hidden;
        for (const MessageSummary &m : messages(MailboxKind::inbox, MailScope::account(accountID)))
            if (m.from && m.from->email.toLower() == sender)
                hidden.insert(m.id());
        setPendingRemovals(pendingRemovalsField + hidden);
        updateDockBadge();

        std::exception_ptr failure;
        try {
            QFuture<int> archiving = session->archiveAll(sender);
            total += co_await archiving;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            break;
        if (failure) {
            setPendingRemovals(pendingRemovalsField - hidden);
            updateDockBadge();
            lastFailure = failure;
        }
        // Its merge lets go of the hidden keys whose messages the server no longer lists.
        const QList<MailboxKind> kinds{MailboxKind::inbox};
        QCoro::Task<void> syncing = sync(accountID, kinds);
        co_await syncing;
    }

    if (total > 0)
        co_return total;
    if (lastFailure)
        std::rethrow_exception(lastFailure);
    co_return 0;
}

} // namespace solvane
