/*
 * Derives the open card's texts and button state from one alert, without keeping any state, so the
 * same alert gives the same answers.
 */
#include "alerts/NotchCardText.h"

#include "model/Provider.h"
#include "model/SmartInbox.h"

namespace solvane {

QString NotchCardText::inboxLine(const MailAlert &alert)
{
    // Zero and negative counts both leave the bare name; with inbox "Work" and more = 2 the line
    // reads "Work · +2".
    if (alert.more < 1)
        return alert.inbox;
    return alert.inbox + QStringLiteral(" · +") + QString::number(alert.more);
}

QString NotchCardText::code(const MailAlert &alert)
{
    return alert.code ? displayCode(*alert.code) : QString();
}

QString NotchCardText::copyTitle(const MailAlert &alert)
{
    return alert.codeCopied ? QStringLiteral("Copied") : QStringLiteral("Copy code");
}

QString NotchCardText::copySymbol(const MailAlert &alert)
{
    return alert.codeCopied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
}

bool NotchCardText::copyProminent(const MailAlert &alert)
{
    return !alert.codeCopied;
}

bool NotchCardText::showsProviderBadge(const MailAlert &alert)
{
    return providerIDFromRaw(alert.provider).has_value();
}

QString NotchCardText::providerName(const MailAlert &alert)
{
    // Uses the same lookup as showsProviderBadge(), so an unknown provider has neither badge nor
    // name.
    const std::optional<Provider::ID> id = providerIDFromRaw(alert.provider);
    return id ? Provider::preset(*id).name : QString();
}

} // namespace solvane
