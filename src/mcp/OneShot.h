#pragma once

// moc reads the headers that include this one and cannot parse <coroutine>; it needs none of it.
#ifndef Q_MOC_RUN
#include <coroutine>
#include <utility>
#include <vector>
#endif

namespace solvane {

// An event that happens once: coroutines that await it before it happened resume when it does,
// later ones pass straight through. Main thread only.
class OneShot
{
public:
    bool happened() const { return done; }

    void fire()
    {
        done = true;
        for (std::coroutine_handle<> waiting : std::exchange(waiters, {}))
            waiting.resume();
    }

    struct Awaiter
    {
        OneShot *event;
        bool await_ready() const noexcept { return event->done; }
        void await_suspend(std::coroutine_handle<> waiting) { event->waiters.push_back(waiting); }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{this}; }

private:
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
};

} // namespace solvane
