#include "app/Clock.h"

#include <QTimer>

#include <memory>

namespace solvane {

namespace {

// Timers nobody holds must still fire (a toast's dismissal), so each handle keeps itself alive
// until its timer has run or been cancelled; the last reference is dropped from the event loop,
// never from inside the timer's own signal.
class TimerHandle final : public Clock::Timer, public std::enable_shared_from_this<TimerHandle>
{
public:
    void start(std::chrono::milliseconds delay, std::function<void()> action)
    {
        self = shared_from_this();
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, action = std::move(action)] {
            release();
            action();
        });
        timer.start(delay);
    }
    void cancel() override
    {
        timer.stop();
        release();
    }
    bool isActive() const override { return timer.isActive(); }

private:
    void release()
    {
        if (self)
            QTimer::singleShot(0, [last = std::move(self)] {});
    }

    QTimer timer;
    std::shared_ptr<TimerHandle> self;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    std::shared_ptr<Timer> after(std::chrono::milliseconds delay,
                                 std::function<void()> action) override
    {
        auto handle = std::make_shared<TimerHandle>();
        handle->start(delay, std::move(action));
        return handle;
    }
};

} // namespace

std::shared_ptr<Clock> Clock::system()
{
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace solvane
