/*
 * Builds the drafts for new messages, replies and forwards, and changes the sending account of an
 * open one. Replies and forwards first load the full message in a coroutine, so the user can start
 * something else in the meantime; draftRequests numbers the requests so that a late load can tell
 * it has been overtaken. Starting a draft from here also commits a send still held for undo.
 */
#include "app/AppModel.h"

namespace solvane {

namespace {

// The result points into the list passed in, so it must not be used after that list is gone or
// changed.
const Account *findAccount(const QList<Account> &accounts, const std::optional<QUuid> &id)
{
    if (!id)
        return nullptr;
    for (const Account &account : accounts)
        if (account.id == *id)
            return &account;
    return nullptr;
}

} // namespace

// No matching account and an account without a signature both give nullopt.
std::optional<QString> AppModel::accountSignature(const std::optional<QUuid> &accountID) const
{
    const Account *account = findAccount(storeField->accounts(), accountID);
    return account ? account->signature : std::nullopt;
}

std::optional<HandSignature> AppModel::accountHandSignature(const std::optional<QUuid> &accountID) const
{
    const Account *account = findAccount(storeField->accounts(), accountID);
    return account ? account->handSignature : std::nullopt;
}

void AppModel::openDraft(const ComposeDraft &draft)
{
    // Raising the count makes any reply or forward still loading give up when it resumes.
    ++draftRequests;
    setCompose(draft);
}

void AppModel::newMessage(const QString &to)
{
    // Also guards the fallback below, which calls first() on the ordered accounts.
    if (storeField->accounts().isEmpty())
        return;
    commitPendingSend();
    ComposeDraft draft;
    draft.to = to;
    const QList<QUuid> inScope = storeField->accountIDs(scopeField);
    // The first account in the current scope sends; a scope without accounts falls back to the
    // first one overall.
    draft.accountID = !inScope.isEmpty() ? inScope.first() : storeField->orderedAccounts().first().id;
    insertSignatureBlock(accountSignature(draft.accountID), draft);
    draft.handSignature = accountHandSignature(draft.accountID).has_value();
    openDraft(draft);
}

void AppModel::reply(bool all)
{
    if (!selectedIDField)
        return;
    const std::optional<MessageSummary> message = storeField->message(*selectedIDField);
    if (!message)
        return;
    commitPendingSend();
    // Must come before the call: the coroutine runs at once up to its first wait and notes this
    // number as its own.
    ++draftRequests;
    QCoro::Task<void> loading = openLoadedDraft(*message, true, all);
    Q_UNUSED(loading);
}

void AppModel::forward()
{
    if (!selectedIDField)
        return;
    const std::optional<MessageSummary> message = storeField->message(*selectedIDField);
    if (!message)
        return;
    commitPendingSend();
    ++draftRequests;
    QCoro::Task<void> loading = openLoadedDraft(*message, false, false);
    Q_UNUSED(loading);
}

// Takes the message by value because the coroutine outlives the caller's local copy.
QCoro::Task<void> AppModel::openLoadedDraft(MessageSummary message, bool isReply, bool all)
{
    // The model lives as long as the process; the guard covers tests that drop it early.
    QPointer<AppModel> self(this);
    const quint64 request = draftRequests;
    const std::optional<QUuid> openAtStart =
        composeField ? std::optional<QUuid>(composeField->id) : std::nullopt;
    std::optional<ParsedMessage> loaded;
    try {
        loaded = co_await storeField->loadMessage(message);
    } catch (...) {
        // Not reported: the draft quotes the snippet instead.
    }
    if (!self)
        co_return;
    // A draft asked for or opened meanwhile (a new message, another reply, one the card put
    // there) is not replaced: the newest request wins, and nothing the user typed is lost.
    const std::optional<QUuid> openNow =
        composeField ? std::optional<QUuid>(composeField->id) : std::nullopt;
    // Example: a reply starts as request 4 and a forward makes it 5; the reply then resumes, sees
    // 5 and stops. A card closed during the load, or one already open at its start, does not block
    // the draft.
    if (draftRequests != request || (openNow && openNow != openAtStart))
        co_return;
    ComposeDraft draft = isReply ? replyBody(message, loaded, all, storeField->accounts())
                                 : forwardBody(message, loaded);
    insertSignatureBlock(accountSignature(draft.accountID), draft);
    draft.handSignature = accountHandSignature(draft.accountID).has_value();
    // Calls setCompose() directly, as reply() or forward() has already counted this request.
    setCompose(draft);
}

void AppModel::switchComposeAccount(const QUuid &accountID)
{
    if (!composeField || composeField->accountID == accountID)
        return;
    // Edits a copy and sets it whole, so the change goes through setCompose() like any other.
    ComposeDraft draft = *composeField;
    draft.accountID = accountID;
    placeSignature(draft, signatureBlock(accountSignature(accountID)));
    draft.handSignature = accountHandSignature(accountID).has_value();
    setCompose(draft);
}

void AppModel::switchComposeAccount(const QString &accountID)
{
    // Text that is not a valid UUID parses to a null one and is ignored.
    const QUuid id(accountID);
    if (!id.isNull())
        switchComposeAccount(id);
}

} // namespace solvane
