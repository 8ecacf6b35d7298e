/*
 * Chooses the screen the alert drops from and works out the notch's size there. The application's
 * screens are first described as plain NotchScreen values, then a choice that depends on those
 * values alone picks one. With no housing reported, the result is a drawn notch on the primary
 * screen.
 */
#include "alerts/NotchGeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace solvane {

std::optional<NotchPlacement> NotchGeometry::current(const QList<NotchScreen> &screens,
                                                               std::optional<int> mainScreen)
{
    const auto candidate = std::find_if(screens.begin(), screens.end(), [](const NotchScreen &s) {
        return s.topInset > 0 && s.topLeftArea.has_value();
    });
    if (candidate != screens.end() && candidate->topRightArea) {
        // The housing is what the two strips leave free: a 1500 wide frame with strips of 650 each
        // gives 200.
        const double width = candidate->frame.width() - candidate->topLeftArea->width()
                             - candidate->topRightArea->width();
        return NotchPlacement{int(candidate - screens.begin()), candidate->frame,
                         {true, width, candidate->topInset}};
    }
    // A candidate without a right strip is not a housing we can measure; later screens are not
    // tried, the drawn notch goes on the main screen.
    int chosen = 0;
    // An index outside the list falls back to screen 0; for an empty list no index passes, so the
    // next branch returns nothing.
    if (mainScreen && *mainScreen >= 0 && *mainScreen < screens.size())
        chosen = *mainScreen;
    else if (screens.isEmpty())
        return std::nullopt;
    const NotchScreen &screen = screens[chosen];
    // The height taken by a panel at the top edge, kept within 24 to 32: no panel gives 24, 28
    // stays 28, 48 gives 32.
    const double panel = screen.visibleFrame.top() - screen.frame.top();
    return NotchPlacement{chosen, screen.frame, {false, 180, std::clamp(panel, 24.0, 32.0)}};
}

std::optional<NotchPlacement> NotchGeometry::current()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<NotchScreen> described;
    std::optional<int> main;
    for (QScreen *screen : screens) {
        if (screen == QGuiApplication::primaryScreen())
            main = int(described.size());
        described.append({screen->geometry(), screen->availableGeometry(), 0, {}, {}});
    }
    return current(described, main);
}

} // namespace solvane
