#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace solvane {

// One worker thread with a first-in first-out queue of jobs. Jobs run strictly one after
// another in the order they were posted; a job that fails does not stop the queue and nothing
// cancels a queued job. The account session runs all its blocking IMAP I/O here; callers on
// the main thread get a QFuture and co_await it.
class SessionWorker
{
public:
    SessionWorker();
    // Lets every queued job finish first. Called on the worker thread itself (the last owner
    // was released by a job), the thread is detached and ends on its own after draining.
    ~SessionWorker();

    SessionWorker(const SessionWorker &) = delete;
    SessionWorker &operator=(const SessionWorker &) = delete;

    void post(std::function<void()> job);
    bool isWorkerThread() const;
    // Jobs posted and not yet finished (the running one included).
    int pending() const;

    // Queues f and hands back its value, or the exception it threw, as a future.
    template <typename F>
    auto run(F f) -> QFuture<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        post([promise, f = std::move(f)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    f();
                } else {
                    promise->addResult(f());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

private:
    struct State
    {
        mutable std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> jobs;
        int unfinished = 0;
        bool stopping = false;
    };
    static void loop(std::shared_ptr<State> state);

    std::shared_ptr<State> state;
    std::thread thread;
};

} // namespace solvane
