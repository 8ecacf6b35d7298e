#pragma once

#include "alerts/MailAlert.h"

#include <QString>

namespace solvane {

// The texts and choices of the open card, from its alert.
struct NotchCardText {
    // The inbox name, then " · +" and the count of other new messages when there are any.
    static QString inboxLine(const MailAlert &alert);
    // The code in its display form; empty without a code.
    static QString code(const MailAlert &alert);
    // The copy button: "Copied" (plain, check mark) once the code is on the clipboard, else
    // "Copy code" (prominent).
    static QString copyTitle(const MailAlert &alert);
    static QString copySymbol(const MailAlert &alert);
    static bool copyProminent(const MailAlert &alert);
    // Only a known provider gets a badge on the avatar.
    static bool showsProviderBadge(const MailAlert &alert);
    // What the badge reads out: the provider's name; empty without a badge.
    static QString providerName(const MailAlert &alert);
};

} // namespace solvane
