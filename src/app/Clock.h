#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace solvane {

// Time as the application model sees it: the wall clock (for countdown rings) and main-thread
// timers (for every delay it waits out). The model never sleeps by itself, so tests drive both
// by hand and run in milliseconds.
class Clock
{
public:
    // A pending delayed action. Cancelling it before it fires means it never runs; cancelling
    // afterwards does nothing.
    class Timer
    {
    public:
        virtual ~Timer() = default;
        virtual void cancel() = 0;
        virtual bool isActive() const = 0;
    };

    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Runs `action` on the main thread once `delay` has passed on a monotonic clock.
    virtual std::shared_ptr<Timer> after(std::chrono::milliseconds delay,
                                         std::function<void()> action) = 0;

    // The real clock: QDateTime::currentDateTimeUtc and single-shot QTimers.
    static std::shared_ptr<Clock> system();
};

} // namespace solvane
