#include "alerts/TimerSlot.h"

namespace solvane {

QtTimerSlot::QtTimerSlot()
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        // The callback may start the next timer in this slot, which replaces `fire`.
        const std::function<void()> now = std::move(fire);
        fire = nullptr;
        if (now)
            now();
    });
}

void QtTimerSlot::start(std::chrono::milliseconds delay, std::function<void()> callback)
{
    timer.stop();
    fire = std::move(callback);
    timer.start(delay);
}

void QtTimerSlot::cancel()
{
    timer.stop();
    fire = nullptr;
}

} // namespace solvane
