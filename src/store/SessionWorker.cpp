/*
 * Runs posted jobs one by one on a thread of the worker's own, and stops all workers when the
 * application ends. The worker and its thread share one State, so a detached thread can outlive
 * the worker. post queues a job and wakes loop, which runs it, lowers unfinished and signals idle,
 * the condition stopAll waits on.
 */
#include "store/SessionWorker.h"

#include <QCoreApplication>

#include <vector>

namespace solvane {
namespace {

// Every worker's state, for stopAll (as void: the state type is the class's own).
std::mutex registryMutex;
std::vector<std::weak_ptr<void>> registry;

void stopAllAtExit()
{
    SessionWorker::stopAll(std::chrono::seconds(5));
}

} // namespace

SessionWorker::SessionWorker()
    : state(std::make_shared<State>())
{
    thread = std::thread(&SessionWorker::loop, state);
    static std::once_flag hooked;
    std::call_once(hooked, [] { qAddPostRoutine(stopAllAtExit); });
    std::lock_guard lock(registryMutex);
    std::erase_if(registry, [](const std::weak_ptr<void> &w) { return w.expired(); });
    registry.push_back(state);
}

void SessionWorker::stopAll(std::chrono::milliseconds bound)
{
    std::vector<std::shared_ptr<State>> states;
    {
        // Held only while collecting, so the long wait below doesn't block the constructor of
        // another worker.
        std::lock_guard lock(registryMutex);
        for (const std::weak_ptr<void> &w : registry)
            if (auto s = std::static_pointer_cast<State>(w.lock()))
                states.push_back(std::move(s));
    }
    for (const std::shared_ptr<State> &s : states) {
        std::lock_guard lock(s->mutex);
        s->abandoned = true;
    }
    for (const std::shared_ptr<State> &s : states)
        s->wake.notify_all();
    // One deadline for all workers: with a bound of 5 s, if the first takes 3 s, the rest have 2 s
    // between them.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (const std::shared_ptr<State> &s : states) {
        std::unique_lock lock(s->mutex);
        s->idle.wait_until(lock, deadline, [&] { return s->unfinished == 0; });
    }
}

SessionWorker::~SessionWorker()
{
    {
        std::lock_guard lock(state->mutex);
        state->stopping = true;
    }
    state->wake.notify_all();
    // A thread can't join itself.
    if (isWorkerThread())
        thread.detach();
    else
        thread.join();
}

// The job must catch its own exceptions, as run's wrapper does: loop has no handler, and one that
// escapes ends the process.
void SessionWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(state->mutex);
        state->jobs.push_back(std::move(job));
        ++state->unfinished;
    }
    state->wake.notify_one();
}

bool SessionWorker::isWorkerThread() const
{
    return std::this_thread::get_id() == thread.get_id();
}

int SessionWorker::pending() const
{
    std::lock_guard lock(state->mutex);
    return state->unfinished;
}

void SessionWorker::loop(std::shared_ptr<State> state)
{
    for (;;) {
        std::function<void()> job;
        bool run = true;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return !state->jobs.empty() || state->stopping; });
            if (state->jobs.empty())
                return; // stopping, and every queued job has run
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
            // Read as the job is taken, so a running job is never cut short. A dropped one is
            // still released and counted down below; destroying its unfinished promise cancels the
            // future.
            run = !state->abandoned;
        }
        if (run)
            job();
        // Release what the job captured before counting it as done, so a session whose last
        // owner was the job is gone by the time anyone sees the queue empty.
        job = nullptr;
        {
            std::lock_guard lock(state->mutex);
            --state->unfinished;
        }
        state->idle.notify_all();
    }
}

} // namespace solvane
