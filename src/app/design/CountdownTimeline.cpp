/*
 * Derives the remaining fraction from a replaceable clock shared by all instances and refreshes it
 * on a repeating timer. A changed start, end or rendering flag goes through restart(), which ticks
 * at once, so the fraction is current when the setter returns, and then starts the timer if time
 * is left. The timer is stopped from within tick().
 */
#include "app/design/CountdownTimeline.h"

#include <algorithm>

namespace solvane {

namespace {
CountdownTimeline::Clock &clock()
{
    static CountdownTimeline::Clock current = [] { return QDateTime::currentDateTimeUtc(); };
    return current;
}
} // namespace

CountdownTimeline::CountdownTimeline(QObject *parent) : QObject(parent)
{
    timer.setInterval(1000 / 30);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &CountdownTimeline::tick);
}

double CountdownTimeline::remainingFraction(const QDateTime &start, const QDateTime &end, const QDateTime &now)
{
    if (!start.isValid() || !end.isValid() || !now.isValid())
        return 0;
    // The floor keeps an empty or reversed range from dividing by zero or a negative length.
    const double total = std::max(double(start.msecsTo(end)) / 1000, 0.01);
    const double left = double(now.msecsTo(end)) / 1000;
    // With 6 s left of 10 s this is 0.6; before the start the ratio exceeds 1 and past the end it
    // is negative, hence the clamp.
    return std::clamp(left / total, 0.0, 1.0);
}

void CountdownTimeline::setClock(Clock value)
{
    // Calling an empty std::function throws, so an empty value restores the system clock.
    clock() = value ? std::move(value) : Clock([] { return QDateTime::currentDateTimeUtc(); });
}

void CountdownTimeline::setStart(const QDateTime &value)
{
    if (startField == value)
        return;
    startField = value;
    Q_EMIT rangeChanged();
    restart();
}

void CountdownTimeline::setEnd(const QDateTime &value)
{
    if (endField == value)
        return;
    endField = value;
    Q_EMIT rangeChanged();
    restart();
}

void CountdownTimeline::setRendering(bool value)
{
    if (renderingField == value)
        return;
    renderingField = value;
    Q_EMIT renderingChanged();
    restart();
}

void CountdownTimeline::tick()
{
    const QDateTime now = clock()();
    const double value = remainingFraction(startField, endField, now);
    if (value != fractionField) {
        fractionField = value;
        Q_EMIT fractionChanged();
    }
    if (renderingField || !endField.isValid() || now >= endField)
        timer.stop();
}

void CountdownTimeline::restart()
{
    tick();
    if (!renderingField && endField.isValid() && clock()() < endField)
        timer.start();
}

} // namespace solvane
