#pragma once

#include "mail/ParsedMessage.h"
#include "model/Account.h"
#include "model/MailCategory.h"
#include "model/MailScope.h"
#include "model/MailboxKind.h"
#include "model/MessageSummary.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace solvane {

// The mail store as the server's tools use it: the store's own queries and actions, plus the
// two things the tools need beyond them (the permission read afresh, and a way to wait for
// changes still on their way to a server). MailStoreAccess is the real one; tests put a
// scripted store behind the same calls.
class ToolStore
{
public:
    virtual ~ToolStore() = default;

    virtual QList<Account> accounts() const = 0;        // stored order
    virtual QList<Account> orderedAccounts() const = 0; // provider-preset order
    virtual QString displayName(const Account &account) const = 0;
    virtual std::optional<QString> problem(const QUuid &accountID) const = 0;
    virtual SenderRules senderRules() const = 0;

    virtual QList<MessageSummary> messages(MailboxKind kind, const MailScope &scope) const = 0;
    virtual QList<MessageSummary> messages(MailCategory category, const MailScope &scope) const = 0;
    virtual QList<MessageSummary> starred(const MailScope &scope) const = 0;
    virtual int inboxUnreadCount(const MailScope &scope) const = 0;
    virtual std::optional<MessageSummary> message(const QString &id) const = 0;
    virtual std::optional<MessageSummary> latestSignInCode(int withinMinutes) const = 0;

    // Never fail; failures land in the account's problem.
    virtual QCoro::Task<> refresh(QList<MailboxKind> kinds) = 0;
    virtual QCoro::Task<QList<MessageSummary>> searchServers(QString query, MailScope scope,
                                                            int limit) = 0;
    // Throws the store's error (a MailError or a network error) when the body cannot be had.
    virtual QCoro::Task<ParsedMessage> loadMessage(MessageSummary summary) = 0;

    // Optimistic changes: made locally at once, sent to the server in the background.
    virtual void setRead(const MessageSummary &summary, bool read) = 0;
    virtual void setStarred(const MessageSummary &summary) = 0;
    // False, doing nothing, when the message's account has no archive folder.
    virtual bool archive(const MessageSummary &summary) = 0;

    // The "claudeCanChangeMail" setting as stored right now: another process may have changed
    // it since start-up.
    virtual bool canChangeMail() = 0;
    // Ends once no change started through this store is still on its way to a server, or
    // once `bound` has passed.
    virtual QCoro::Task<> settle(std::chrono::milliseconds bound) = 0;
};

} // namespace solvane
