#include "store/SessionWorker.h"

namespace solvane {

SessionWorker::SessionWorker()
    : state(std::make_shared<State>())
{
    thread = std::thread(&SessionWorker::loop, state);
}

SessionWorker::~SessionWorker()
{
    {
        std::lock_guard lock(state->mutex);
        state->stopping = true;
    }
    state->wake.notify_all();
    if (isWorkerThread())
        thread.detach();
    else
        thread.join();
}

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
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return !state->jobs.empty() || state->stopping; });
            if (state->jobs.empty())
                return; // stopping, and every queued job has run
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
        }
        job();
        // Release what the job captured before counting it as done, so a session whose last
        // owner was the job is gone by the time anyone sees the queue empty.
        job = nullptr;
        std::lock_guard lock(state->mutex);
        --state->unfinished;
    }
}

} // namespace solvane
