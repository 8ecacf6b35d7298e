/*
 * Turns a spring into the easing curve and the duration a Qt animation needs. Both rest on the
 * same settling time, so progress from 0 to 1 covers the spring's motion at its own pace. The
 * controller's springs are matched by exact value, and a new one needs a branch in both functions.
 */
#include "alerts/NotchSpringCurve.h"

#include "alerts/NotchAlertController.h"
#include "app/design/Spring.h"

#include <cmath>

namespace solvane {

namespace {

Spring asSpring(NotchSpring s)
{
    return Spring{s.response, s.damping};
}

// Finding the settling time walks the whole motion: once per spring, not once per frame.
template<const NotchSpring &S>
double settling()
{
    static const double length = asSpring(S).settlingTime();
    return length;
}

// QEasingCurve takes a plain function, so each spring of the controller gets one.
template<const NotchSpring &S>
qreal curve(qreal progress)
{
    // Ends on exactly 1, whatever small remainder the spring has at its settling time.
    return progress >= 1 ? 1.0 : asSpring(S).value(progress * settling<S>());
}

} // namespace

QEasingCurve NotchSpringCurve::easing(NotchSpring spring)
{
    QEasingCurve::EasingFunction function = nullptr;
    if (spring == NotchAlertController::expandSpring)
        function = curve<NotchAlertController::expandSpring>;
    else if (spring == NotchAlertController::replaceSpring)
        function = curve<NotchAlertController::replaceSpring>;
    else if (spring == NotchAlertController::collapseSpring)
        function = curve<NotchAlertController::collapseSpring>;
    // Stays linear for a spring that matches none of the three, including the unanimated default.
    QEasingCurve result(QEasingCurve::Linear);
    if (function)
        result.setCustomType(function);
    return result;
}

int NotchSpringCurve::duration(NotchSpring spring)
{
    double seconds = 0;
    if (spring == NotchAlertController::expandSpring)
        seconds = settling<NotchAlertController::expandSpring>();
    else if (spring == NotchAlertController::replaceSpring)
        seconds = settling<NotchAlertController::replaceSpring>();
    else if (spring == NotchAlertController::collapseSpring)
        seconds = settling<NotchAlertController::collapseSpring>();
    else if (spring.response > 0)
        seconds = asSpring(spring).settlingTime();
    return int(std::lround(seconds * 1000));
}

} // namespace solvane
