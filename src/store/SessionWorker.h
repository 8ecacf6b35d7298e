#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>

#include <chrono>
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
// but the end of the process (see `stopAll`) cancels a queued job. The account session runs
// all its blocking IMAP I/O here; callers on the main thread get a QFuture and co_await it.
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

    // For the end of the process: every worker drops its queued jobs (their futures are
    // cancelled) and this waits, at most `bound` in all, for the running ones to end. Sessions
    // can outlive the store in suspended coroutines that will never resume, and a thread still
    // in the middle of a TLS exchange while the process tears down its libraries crashes it.
    // Runs by itself when the QCoreApplication is destroyed.
    static void stopAll(std::chrono::milliseconds bound);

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
        std::condition_variable idle; // signalled whenever a job ends
        int unfinished = 0;
        bool stopping = false;
        bool abandoned = false; // queued jobs are dropped, not run
    };
    static void loop(std::shared_ptr<State> state);

    std::shared_ptr<State> state;
    std::thread thread;
};

} // namespace solvane
