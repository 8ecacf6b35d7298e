#pragma once

#include "mcp/ToolStore.h"
#include "model/Preferences.h"
#include "store/MailStore.h"

#include <memory>

namespace solvane {

// The server mode's own Preferences and MailStore behind the tools' calls. The store is told
// it serves the server process: no launcher badge, no refresh loop, never demo mode.
class MailStoreAccess : public ToolStore
{
public:
    MailStoreAccess();
    ~MailStoreAccess() override;

    MailStore &mailStore() { return *store; }

    QList<Account> accounts() const override;
    QList<Account> orderedAccounts() const override;
    QString displayName(const Account &account) const override;
    std::optional<QString> problem(const QUuid &accountID) const override;
    SenderRules senderRules() const override;
    QList<MessageSummary> messages(MailboxKind kind, const MailScope &scope) const override;
    QList<MessageSummary> messages(MailCategory category, const MailScope &scope) const override;
    QList<MessageSummary> starred(const MailScope &scope) const override;
    int inboxUnreadCount(const MailScope &scope) const override;
    std::optional<MessageSummary> message(const QString &id) const override;
    std::optional<MessageSummary> latestSignInCode(int withinMinutes) const override;
    QCoro::Task<> refresh(QList<MailboxKind> kinds) override;
    QCoro::Task<QList<MessageSummary>> searchServers(QString query, MailScope scope, int limit) override;
    QCoro::Task<ParsedMessage> loadMessage(MessageSummary summary) override;
    void setRead(const MessageSummary &summary, bool read) override;
    void setStarred(const MessageSummary &summary) override;
    bool archive(const MessageSummary &summary) override;
    bool canChangeMail() override;
    QCoro::Task<> settle(std::chrono::milliseconds bound) override;

private:
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;

    // Merged and sorted lists as the store last answered them, kept until one of the fields
    // they are made from changes: a listing call then costs no copy and no sort of every
    // cached message.
    struct KeptList
    {
        MailboxKind kind;
        MailScope scope;
        QList<MessageSummary> list;
    };
    mutable QList<KeptList> kept;
    // Each account's label depends on every other account; worked out once per change of them.
    mutable QHash<QUuid, QString> names;
};

} // namespace solvane
