#pragma once

#include "app/ComposeDraft.h"
#include "mail/MailAddress.h"
#include "mail/OutgoingMessage.h"
#include "model/Account.h"

#include <QList>
#include <QString>

#include <optional>

namespace solvane {

// What the compose card decides from the draft and the stored accounts, apart from any view.
namespace compose {

// The account a draft goes out from: the stored one it names; the first stored account when it
// names none. A draft whose account was removed has none: it must not leave from someone else.
std::optional<Account> cardAccount(const QList<Account> &accounts, const ComposeDraft &draft);
// True when the draft names an account the store no longer has.
bool accountMissing(const QList<Account> &accounts, const ComposeDraft &draft);

// "Name <address>", the address standing in for an empty name; empty without an account.
QString fromText(const std::optional<Account> &account);
QString title(ComposeDraft::Kind kind);
// Where the message writer puts the hand signature: above a "-- " block when the body has one.
QString placementText(const QString &body);

// A bare address: exactly one "@" outside a quoted local part, a non-empty local part and
// domain, no white space or control characters, and none of <>()[],;: outside the quotes.
bool isEmailAddress(const QString &address);

// The outcome of checking the typed recipients before sending.
struct RecipientCheck {
    QList<MailAddress> to, cc, bcc;
    std::optional<QString> error; // the footer's text when the message cannot go
    bool focusTo = false;         // the cursor goes to To (nobody to send to)
};
RecipientCheck checkRecipients(const QString &to, const QString &cc, const QString &bcc);

// The message to submit for the draft from the account, its recipients already parsed.
OutgoingMessage outgoingMessage(const ComposeDraft &draft, const Account &account,
                                const RecipientCheck &recipients);

} // namespace compose
} // namespace solvane
