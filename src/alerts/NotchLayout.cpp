/*
 * Maps the model's state to the sizes of the notch shape: open card, visible notch or flat strip.
 */
#include "alerts/NotchLayout.h"

#include <algorithm>

namespace solvane {

double NotchLayout::frameHeight() const
{
    return std::max(0.5, height);
}

NotchLayout NotchLayout::derive(const NotchGeometry &geometry, bool expanded,
                                const std::optional<MailAlert> &alert, bool resting)
{
    NotchLayout layout;
    // Expanded without an alert falls through to the collapsed sizes. With a 24 high notch the
    // card is 136 high with a code, 152 without.
    if (expanded && alert) {
        // The code row is shorter than the snippet plus the action row.
        layout = {400, geometry.notchHeight + (alert->code ? 112 : 128), 8, 26, true, false};
        return layout;
    }
    if (geometry.hasNotch || resting)
        layout = {geometry.notchWidth, geometry.notchHeight, 8, 0, false,
                  geometry.hasNotch ? resting : true};
    else
        layout = {geometry.notchWidth, 0, 0, 0, false, false};
    // Height 24 gives a radius of 8.64, height 32 is capped at 10, and the flat strip gets 0.
    layout.bottomRadius = std::min(10.0, 0.36 * layout.height);
    return layout;
}

} // namespace solvane
