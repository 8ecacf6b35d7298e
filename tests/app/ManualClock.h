/*
 * Replaces real time with a counter that moves only when a test calls advance. Timers made by
 * after are kept in a list with their due time on that counter, and now adds the counter to a
 * fixed start date, so dates and timers agree. The list shares ownership, so a timer still fires
 * when the caller drops its handle; only cancel stops it.
 */
#pragma once

#include "app/Clock.h"

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <vector>

namespace solvane::test {

// A clock the test turns by hand: `advance` runs every timer that falls due, in due order, on
// the calling (main) thread. Nothing waits in real time.
class ManualClock final : public Clock
{
public:
    class ManualTimer final : public Timer
    {
    public:
        std::chrono::milliseconds due;
        std::function<void()> action;
        bool active = true;
        void cancel() override { active = false; }
        bool isActive() const override { return active; }
    };

    QDateTime now() const override { return start.addMSecs(elapsed.count()); }

    std::shared_ptr<Timer> after(std::chrono::milliseconds delay,
                                 std::function<void()> action) override
    {
        auto timer = std::make_shared<ManualTimer>();
        timer->due = elapsed + delay;
        timer->action = std::move(action);
        timers.push_back(timer);
        return timer;
    }

    void advance(std::chrono::milliseconds step)
    {
        const auto until = elapsed + step;
        // The list is searched afresh after each action, since an action may add or cancel timers.
        // On a tie the one added first runs first.
        for (;;) {
            std::shared_ptr<ManualTimer> next;
            for (const auto &timer : timers)
                if (timer->active && timer->due <= until && (!next || timer->due < next->due))
                    next = timer;
            if (!next)
                break;
            // Set before the action runs, so a timer it starts counts from this due time: with one
            // due at 100 that starts another of 50, advance(200) runs them at 100 and 150.
            elapsed = next->due;
            // Cleared first, or the search would pick the same timer again.
            next->active = false;
            next->action();
        }
        elapsed = until;
        std::erase_if(timers, [](const auto &t) { return !t->active; });
    }

    int waiting() const
    {
        return int(std::count_if(timers.begin(), timers.end(), [](const auto &t) { return t->active; }));
    }

    QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(15, 4), Qt::UTC);
    std::chrono::milliseconds elapsed{0};

private:
    std::vector<std::shared_ptr<ManualTimer>> timers;
};

} // namespace solvane::test
