#pragma once

#include "model/MailCategory.h"

#include <QString>

#include <optional>

namespace solvane {

struct MessageSummary;

// The smart inbox: the one classifier that sorts inbox mail into piles, and the one finder of
// one-time sign-in codes. Both are pure, read only their arguments and fixed tables, and may
// run on any thread; both run for every inbox message on every list read, so they are kept
// free of per-call set-up.

// The pile of one message. Reads the sender, subject, flag, sign-in code and bulk mark of the
// summary and nothing else; a rule for the exact address wins over a rule for its domain,
// which wins over everything the message itself says.
MailCategory categorize(const MessageSummary &summary, const SenderRules &rules);

// The one-time code stated in a subject and optionally a plain-text body (only its first 4000
// characters are searched), without spaces or hyphens; nothing when no sign-in wording is near
// a code-like number.
std::optional<QString> extractSignInCode(const QString &subject,
                                         const std::optional<QString> &body = std::nullopt);

// The display form of a code: a 6- or 8-digit code split in the middle by one space; any other
// code unchanged.
QString displayCode(const QString &code);

} // namespace solvane
