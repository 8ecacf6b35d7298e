/*
 * Reduces a batch of new mail to one chosen message and decides how to tell the user about it.
 * Messages are filtered, sorted newest first and searched for a code, which may be copied before
 * the focus and preference checks. That order matters, because the toast depends on the result of
 * the copy and the alert carries it.
 */
#include "alerts/AnnouncePlan.h"

#include "model/SmartInbox.h"

#include <algorithm>

namespace solvane {

namespace {

MailAlert buildAlert(const MessageSummary &message, const AlertAccount &account, bool copied,
                     int more)
{
    MailAlert alert;
    alert.id = message.id();
    if (message.from) {
        const MailAddress &from = *message.from;
        // A name that is present but empty counts as missing, so the address stands in for it.
        alert.sender = from.name && !from.name->isEmpty() ? from.shortName() : from.email;
        alert.senderEmail = from.email;
        alert.initials = from.initials();
    } else {
        alert.sender = QStringLiteral("Unknown sender");
        alert.initials = QStringLiteral("?");
    }
    alert.inbox = account.inbox;
    alert.provider = account.provider;
    alert.subject = message.displaySubject();
    alert.snippet = message.snippet.value_or(QString());
    alert.code = message.signInCode;
    alert.codeCopied = copied;
    alert.more = more;
    alert.canArchive = account.canArchive;
    return alert;
}

} // namespace

AnnouncePlan AnnouncePlan::decide(const AnnounceInput &input,
                                  const std::function<bool(const QString &)> &copy)
{
    QList<MessageSummary> kept;
    for (const MessageSummary &message : input.messages)
        if (!input.smartInbox || categorize(message, input.senderRules) == MailCategory::important)
            kept.append(message);
    if (kept.isEmpty())
        return {};
    // Stable, so messages with equal dates keep their order from the batch.
    std::stable_sort(kept.begin(), kept.end(), [](const MessageSummary &a, const MessageSummary &b) {
        return a.date > b.date;
    });
    // A message with a code is worth more than a newer one without.
    const auto withCode = std::find_if(kept.cbegin(), kept.cend(), [](const MessageSummary &m) {
        return m.signInCode.has_value();
    });
    const MessageSummary &chosen = withCode != kept.cend() ? *withCode : kept.front();

    bool copied = false;
    // With now at 12:00:00, a message dated 11:45:01 is copied and one dated exactly 11:45:00 is
    // not.
    if (chosen.signInCode && input.copyCodes
        && chosen.date > input.now.addSecs(-codeFreshSeconds) && copy)
        copied = copy(*chosen.signInCode);

    AnnouncePlan plan;
    // While the user looks at the window, only a copied code is worth a word.
    if (input.windowFocused && !input.force) {
        if (copied)
            plan.toast = QStringLiteral("Copied ") + displayCode(*chosen.signInCode);
        return plan;
    }
    // A fresh code may already be on the clipboard here, although nothing is shown.
    if (!input.force && !input.notchAlerts)
        return plan;
    const AlertAccount account = input.account ? input.account(chosen.accountID) : AlertAccount{};
    // The chosen message is not counted in `more`: three kept messages give 2.
    plan.alert = buildAlert(chosen, account, copied, int(kept.size()) - 1);
    plan.route = input.siblingPresent ? Route::sibling : Route::notch;
    return plan;
}

} // namespace solvane
