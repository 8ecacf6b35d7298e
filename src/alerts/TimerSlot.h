#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace solvane {

// One pending timer at most: starting a new one cancels the one before. The notch controller's
// hide timer and its clean-up share one slot, so a new alert always cancels a pending clean-up.
// Tests put a clock of their own behind it.
class TimerSlot
{
public:
    virtual ~TimerSlot() = default;
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
    virtual bool pending() const = 0;
};

// On the monotonic clock, to the millisecond.
class QtTimerSlot final : public TimerSlot
{
public:
    QtTimerSlot();
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void cancel() override;
    bool pending() const override { return timer.isActive(); }

private:
    QTimer timer;
    std::function<void()> fire;
};

} // namespace solvane
