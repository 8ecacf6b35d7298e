/*
 * Offers the shared spring to QML as a duration and an easing curve that belong together: both
 * rest on the same settling time. Reduced motion replaces the two at once, and one signal
 * announces both.
 */
#include "app/design/Motion.h"

#include <QQmlEngine>

#include <cmath>

namespace solvane {

namespace {
// QEasingCurve takes a plain function: the one spring the screens share.
qreal standardSpringCurve(qreal progress)
{
    static const double length = Motion::standardSpring.settlingTime();
    // Pinned to 1 at the end, because a settled spring may still be up to 0.001 away.
    return progress >= 1 ? 1.0 : Motion::standardSpring.value(progress * length);
}
} // namespace

Motion::Motion(QObject *parent) : QObject(parent) {}

Motion *Motion::instance()
{
    static Motion *shared = new Motion;
    return shared;
}

Motion *Motion::create(QQmlEngine *, QJSEngine *)
{
    // Without this the engine could delete the static object that later calls still return.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void Motion::setReduceMotion(bool value)
{
    if (reduce == value)
        return;
    reduce = value;
    Q_EMIT reduceMotionChanged();
}

int Motion::standardDuration() const
{
    static const int springDuration = int(std::lround(standardSpring.settlingTime() * 1000));
    return reduce ? 150 : springDuration;
}

QEasingCurve Motion::standardEasing() const
{
    if (reduce)
        return QEasingCurve::InOutQuad;
    QEasingCurve curve;
    curve.setCustomType(standardSpringCurve);
    return curve;
}

} // namespace solvane
