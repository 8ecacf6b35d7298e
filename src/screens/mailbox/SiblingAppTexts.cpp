/*
 * Holds the fixed wording for the sibling app: a toast chosen by the outcome of a hand-off, and
 * the constant texts of its promotion card.
 */
#include "screens/mailbox/SiblingAppTexts.h"

#include "app/SiblingHandOff.h"

namespace solvane {

QString SiblingAppTexts::toastFor(const QString &outcome)
{
    // The outcome arrives as a string, so it is compared with the raw value of each enum case that
    // has a toast.
    if (outcome == rawValue(SiblingHandOff::opened))
        return QStringLiteral("Added to Marlune");
    if (outcome == rawValue(SiblingHandOff::copiedAndLaunched))
        return QStringLiteral("Copied. Paste it into Marlune");
    return QString();
}

QString SiblingAppTexts::promoTitle()
{
    return QStringLiteral("Turn emails into a plan");
}

QString SiblingAppTexts::promoText()
{
    return QStringLiteral("Marlune is a calm day planner that lives in your computer's notch. Send any email "
                          "to it as a task, then give it a day and a time.");
}

QString SiblingAppTexts::promoLink()
{
    // The escape is the arrow pointing up and right, shown after the name.
    return QStringLiteral("Get Marlune \u2197");
}

QString SiblingAppTexts::promoNote()
{
    return QStringLiteral("Made by the same person as Solvane. It's how Solvane stays free.");
}

} // namespace solvane
