#pragma once

#include "alerts/TimerSlot.h"

namespace solvane::test {

// A timer slot on a clock the test moves by hand.
class FakeTimerSlot final : public TimerSlot
{
public:
    qint64 now = 0; // milliseconds

    void start(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        due = now + delay.count();
        fire = std::move(callback);
    }
    void cancel() override { fire = nullptr; }
    bool pending() const override { return bool(fire); }
    qint64 dueAt() const { return fire ? due : -1; }

    // Moves the clock on by `ms`, firing whatever falls due on the way, in order.
    void advance(qint64 ms)
    {
        const qint64 target = now + ms;
        while (fire && due <= target) {
            now = due;
            const std::function<void()> f = std::move(fire);
            fire = nullptr;
            f();
        }
        now = target;
    }

private:
    qint64 due = 0;
    std::function<void()> fire;
};

} // namespace solvane::test
