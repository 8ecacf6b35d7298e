/*
 * Supplies the length and the curve of the list's scroll animation; both rest on the spring's
 * settling time, so they must change together.
 */
#include "screens/mailbox/ListMotion.h"

#include "app/design/Motion.h"

#include <cmath>

namespace solvane {

namespace {

qreal scrollSpringCurve(qreal progress)
{
    // Progress from 0 to 1 becomes seconds on the spring; the end is pinned to exactly 1.0 so the
    // scroll lands on its target.
    static const double length = ListMotion::scrollSpring.settlingTime();
    return progress >= 1 ? 1.0 : ListMotion::scrollSpring.value(progress * length);
}

} // namespace

int ListMotion::scrollDuration()
{
    if (Motion::instance()->reduceMotion())
        return 150;
    return int(std::lround(scrollSpring.settlingTime() * 1000));
}

QEasingCurve ListMotion::scrollEasing()
{
    if (Motion::instance()->reduceMotion())
        return QEasingCurve::InOutQuad;
    QEasingCurve curve;
    curve.setCustomType(scrollSpringCurve);
    return curve;
}

} // namespace solvane
