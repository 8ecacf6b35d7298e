/*
 * Answers a toast's layout and text questions from the arguments alone, keeping no state between
 * calls.
 */
#include "app/design/ToastRules.h"

#include <QKeySequence>

namespace solvane {

double ToastRules::leadingPadding(bool hasCountdown)
{
    return hasCountdown ? 12 : 16;
}

double ToastRules::trailingPadding(bool hasAction)
{
    return hasAction ? 5 : 16;
}

bool ToastRules::showsButton(const QString &actionTitle, bool hasAction)
{
    return hasAction && !actionTitle.isEmpty();
}

QString ToastRules::buttonHelp(const QString &title)
{
    // The match is exact and case-sensitive; NativeText spells the keys the platform's way, "Undo
    // Send (Ctrl+Z)" on Linux.
    if (title == u"Undo")
        return QStringLiteral("Undo Send (%1)")
            .arg(QKeySequence(Qt::CTRL | Qt::Key_Z).toString(QKeySequence::NativeText));
    return title;
}

double ToastRules::buttonFillOpacity(bool hovering)
{
    return hovering ? 0.22 : 0.14;
}

} // namespace solvane
