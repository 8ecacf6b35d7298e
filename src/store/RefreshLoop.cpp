#include "store/RefreshLoop.h"

#include <QCoroSignal>

namespace solvane {

RefreshLoop::RefreshLoop()
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
}

void RefreshLoop::cancel()
{
    cancelled = true;
    if (timer.isActive())
        timer.start(0); // wake the sleeper now; it finds the flag and ends
}

QCoro::Task<void> RefreshLoop::sleep(std::chrono::milliseconds interval)
{
    if (cancelled)
        co_return;
    timer.start(interval);
    co_await qCoro(&timer, &QTimer::timeout);
}

} // namespace solvane
