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

// QEasingCurve takes a plain function, so each spring of the controller gets one.
template<const NotchSpring &S>
qreal curve(qreal progress)
{
    static const Spring spring = asSpring(S);
    return spring.progress(progress);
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
    QEasingCurve result(QEasingCurve::Linear);
    if (function)
        result.setCustomType(function);
    return result;
}

int NotchSpringCurve::duration(NotchSpring spring)
{
    if (spring.response <= 0)
        return 0;
    return int(std::lround(asSpring(spring).settlingTime() * 1000));
}

} // namespace solvane
