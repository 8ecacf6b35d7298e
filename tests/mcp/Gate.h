#pragma once

// moc reads this header for the test classes and cannot parse <coroutine>; it needs none of it.
#ifndef Q_MOC_RUN
#include <coroutine>
#include <utility>
#include <vector>
#endif

// A gate a fake tool waits behind, so a test decides when a slow call ends. Opening it
// resumes the waiting calls at once, inside open().
class Gate
{
public:
    bool isOpen = false;

    void open()
    {
        isOpen = true;
        for (std::coroutine_handle<> waiting : std::exchange(waiters, {}))
            waiting.resume();
    }

    struct Awaiter
    {
        Gate *gate;
        bool await_ready() const noexcept { return gate->isOpen; }
        void await_suspend(std::coroutine_handle<> waiting) { gate->waiters.push_back(waiting); }
        void await_resume() const noexcept {}
    };
    Awaiter pass() { return Awaiter{this}; }

private:
    std::vector<std::coroutine_handle<>> waiters;
};
