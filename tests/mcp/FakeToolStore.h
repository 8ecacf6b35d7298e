/*
 * Answers the tools from plain public fields that a test fills in, and records what the tools
 * asked for. Listing calls filter `listed` by scope and condition; setRead, setStarred and archive
 * edit that same list, so a later listing shows the change. Refreshing and settling can be held
 * behind a Gate, which lets a test look at the state while the call is pending. The gates are
 * borrowed pointers and must live as long as a call may wait on them.
 */
#pragma once

#include "Gate.h"
#include "mail/MailError.h"
#include "mcp/ToolStore.h"
#include "model/SmartInbox.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <functional>

// A scripted store for the tools' tests: lists by account and kind, sender rules that decide
// the piles, and a log of every refresh, search and change the tools ask for.
class FakeToolStore : public solvane::ToolStore
{
public:
    using MailboxKind = solvane::MailboxKind;
    using MessageSummary = solvane::MessageSummary;

    QList<solvane::Account> accountList;
    QHash<QUuid, QString> names;    // display names; the address when none is set
    // An account without an entry has no problem; an entry with an empty text still counts as one.
    QHash<QUuid, QString> problems;
    solvane::SenderRules rules;
    QList<MessageSummary> listed;   // every cached message, any account and kind
    QList<MessageSummary> hits;     // what searchServers answers
    // Keyed by the summary's id(). Loading a message without an entry here fails with a server
    // error.
    QHash<QString, solvane::ParsedMessage> bodies;
    std::optional<MessageSummary> codeMessage;
    // Starts as false, so a test for changes has to grant it first. The change methods below do
    // not check it themselves; they carry out whatever they are told.
    bool permission = false;
    QSet<QUuid> withoutArchive;

    // The log.
    QList<QList<MailboxKind>> refreshes;
    QList<int> codeMinutes;
    QList<std::pair<solvane::MailScope, int>> searches;
    // One text per change in call order, such as "read 7 1", "star 7" or "archive 7" for a message
    // with uid 7.
    QStringList changes;
    QList<std::chrono::milliseconds> settles;

    // When set, refreshes wait behind it and run `onRefresh` as they end.
    Gate *refreshGate = nullptr;
    std::function<void()> onRefresh;

    QList<solvane::Account> accounts() const override { return accountList; }
    QList<solvane::Account> orderedAccounts() const override
    {
        // Sorts a copy by provider. The sort is stable, so accounts of the same provider keep
        // their order from accountList.
        QList<solvane::Account> ordered = accountList;
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto &a, const auto &b) { return a.provider < b.provider; });
        return ordered;
    }
    QString displayName(const solvane::Account &account) const override
    {
        return names.value(account.id, account.email);
    }
    std::optional<QString> problem(const QUuid &id) const override
    {
        return problems.contains(id) ? std::optional(problems.value(id)) : std::nullopt;
    }
    solvane::SenderRules senderRules() const override { return rules; }

    // The account is looked up first, so a message whose account is not in accountList is covered
    // by no scope, not even by `all`.
    bool covers(const solvane::MailScope &scope, const QUuid &accountID) const
    {
        for (const auto &account : accountList) {
            if (account.id != accountID)
                continue;
            switch (scope.kind) {
            case solvane::MailScope::Kind::all: return true;
            case solvane::MailScope::Kind::provider: return account.provider == scope.providerID;
            case solvane::MailScope::Kind::account: return account.id == scope.accountID;
            }
        }
        return false;
    }
    QList<MessageSummary> pick(const std::function<bool(const MessageSummary &)> &keep,
                               const solvane::MailScope &scope) const
    {
        QList<MessageSummary> list;
        for (const auto &summary : listed)
            if (covers(scope, summary.accountID) && keep(summary))
                list.append(summary);
        // Newest first; messages with equal dates keep their order from `listed`, which makes
        // results repeatable.
        std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.date > b.date; });
        return list;
    }
    QList<MessageSummary> messages(MailboxKind kind, const solvane::MailScope &scope) const override
    {
        return pick([kind](const auto &s) { return s.kind == kind; }, scope);
    }
    QList<MessageSummary> messages(solvane::MailCategory category, const solvane::MailScope &scope) const override
    {
        return pick([&](const auto &s) {
            // Sorted into piles at the time of the call, so a changed rule moves messages at once.
            // Mail outside the inbox belongs to no category here.
            return s.kind == MailboxKind::inbox && solvane::categorize(s, rules) == category;
        }, scope);
    }
    QList<MessageSummary> starred(const solvane::MailScope &scope) const override
    {
        return pick([](const auto &s) {
            // A flagged message in any other kind of mailbox is left out.
            return s.isFlagged && (s.kind == MailboxKind::inbox || s.kind == MailboxKind::sent);
        }, scope);
    }
    int inboxUnreadCount(const solvane::MailScope &scope) const override
    {
        return int(pick([](const auto &s) { return s.kind == MailboxKind::inbox && !s.isSeen; }, scope).size());
    }
    std::optional<MessageSummary> message(const QString &id) const override
    {
        for (const auto &summary : listed)
            if (summary.id() == id)
                return summary;
        return std::nullopt;
    }
    std::optional<MessageSummary> latestSignInCode(int minutes) const override
    {
        // The interface makes this method const, but the call still has to be logged. The cast is
        // valid as long as the store itself was not created const.
        const_cast<FakeToolStore *>(this)->codeMinutes.append(minutes);
        return codeMessage;
    }

    QCoro::Task<> refresh(QList<MailboxKind> kinds) override
    {
        // Logged before the wait, so a test can see that a refresh was asked for while its gate is
        // still closed.
        refreshes.append(kinds);
        if (refreshGate)
            co_await refreshGate->pass();
        // Runs after the gate opens and before the awaiting tool goes on, so mail added here is in
        // the tool's next listing.
        if (onRefresh)
            onRefresh();
    }
    QCoro::Task<QList<MessageSummary>> searchServers(QString, solvane::MailScope scope, int limit) override
    {
        // Scope and limit are recorded but not applied: `hits` comes back whole, and a tool that
        // must cut or filter the answer has to do so itself.
        searches.append({scope, limit});
        co_return QList<MessageSummary>(hits); // a copy: the list stays for later calls
    }
    QCoro::Task<solvane::ParsedMessage> loadMessage(MessageSummary summary) override
    {
        // Thrown inside the coroutine, so the error reaches the caller when it awaits the task.
        if (!bodies.contains(summary.id()))
            throw solvane::MailError::server(QStringLiteral("The message is no longer on the server."));
        co_return bodies.value(summary.id());
    }

    // Points into `listed`, so the result is good only until that list is next changed. Null when
    // the message is not listed, in which case the callers still log the change.
    MessageSummary *find(const MessageSummary &summary)
    {
        for (auto &candidate : listed)
            if (candidate.id() == summary.id())
                return &candidate;
        return nullptr;
    }
    void setRead(const MessageSummary &summary, bool read) override
    {
        changes.append(QStringLiteral("read %1 %2").arg(summary.uid).arg(read));
        if (MessageSummary *own = find(summary))
            own->isSeen = read;
    }
    void setStarred(const MessageSummary &summary) override
    {
        changes.append(QStringLiteral("star %1").arg(summary.uid));
        // Toggles the store's own copy and not the caller's summary, which may be out of date by
        // now.
        if (MessageSummary *own = find(summary))
            own->isFlagged = !own->isFlagged;
    }
    bool archive(const MessageSummary &summary) override
    {
        // A refusal changes nothing and leaves no entry in the log.
        if (withoutArchive.contains(summary.accountID))
            return false;
        changes.append(QStringLiteral("archive %1").arg(summary.uid));
        listed.removeIf([&](const auto &s) { return s.id() == summary.id(); });
        return true;
    }
    bool canChangeMail() override { return permission; }
    // When set, settling waits behind it, as for a change still on its way to the server.
    Gate *settleGate = nullptr;

    QCoro::Task<> settle(std::chrono::milliseconds bound) override
    {
        // The bound is recorded, not enforced: with a closed gate this waits until the test opens
        // it, however short the bound.
        settles.append(bound);
        if (settleGate)
            co_await settleGate->pass();
    }
};
