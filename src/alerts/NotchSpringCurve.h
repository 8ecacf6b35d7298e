#pragma once

#include "alerts/NotchAlertModel.h"

#include <QEasingCurve>

namespace solvane {

// The notch's three springs (open, replace, close) as easing curves over their settling time,
// on the shell's spring motion. A change without a spring gets a zero-length linear curve.
struct NotchSpringCurve {
    static QEasingCurve easing(NotchSpring spring);
    static int duration(NotchSpring spring); // milliseconds
};

} // namespace solvane
