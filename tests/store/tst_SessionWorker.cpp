/*
 * Checks that a SessionWorker runs its jobs one at a time on its own thread, in the order they
 * were queued, and hands values and exceptions back through futures. The jobs share atomics and
 * flags with the main thread, which holds them at chosen points so that the order of events
 * doesn't depend on timing. The later tests cover how a worker ends: by its destructor, by its own
 * last job, and by stopAll, which affects all workers and so has to run last.
 */
#include "store/SessionWorker.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QTest>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace solvane;

namespace {

// A type of its own, so that catching it proves that the job's exception arrived with its type
// intact.
struct Boom : std::runtime_error
{
    Boom() : std::runtime_error("boom") {}
};

// An object whose destruction releases the worker it lives on, from that worker's own thread.
struct Owner
{
    std::unique_ptr<SessionWorker> worker = std::make_unique<SessionWorker>();
};

} // namespace

class TestSessionWorker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void jobsRunInPostOrderAfterSlowAndFailingOnes();
    void valueAndFailureReachTheAwaitingCoroutine();
    void destructorDrainsTheQueue();
    void lastOwnerReleasedOnTheWorkerThread();
    // Last: it abandons every worker of the process.
    void stopAllEndsWithTheRunningJobsAndDropsTheRest();
};

void TestSessionWorker::jobsRunInPostOrderAfterSlowAndFailingOnes()
{
    SessionWorker worker;
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> overlap = false;
    std::atomic<int> running = 0;
    // The counter is raised on entry and lowered on exit. If fetch_add finds anything but 0,
    // another job is inside at the same moment and overlap is set.
    auto record = [&](int n) {
        if (running.fetch_add(1) != 0)
            overlap = true;
        { std::lock_guard lock(mutex); order.push_back(n); }
        running.fetch_sub(1);
    };
    std::atomic<bool> release = false;
    auto first = worker.run([&] {
        // Holds the queue until the main thread has queued everything else.
        while (!release)
            std::this_thread::yield();
        record(1);
    });
    // Records its number before it throws, so the order shows that a failing job ran in its turn
    // and that the third still followed.
    auto second = worker.run([&]() -> int { record(2); throw Boom(); });
    auto third = worker.run([&] { record(3); return 3; });
    QVERIFY(!worker.isWorkerThread());
    // The running job counts too: one held by release and two queued make 3.
    QCOMPARE(worker.pending(), 3);
    release = true;
    // Waiting for the last job is enough, since the order check then also proves that the earlier
    // two had finished.
    third.waitForFinished();
    QCOMPARE(order, (std::vector<int>{1, 2, 3}));
    QVERIFY(!overlap);
    QVERIFY_THROWS_EXCEPTION(Boom, second.result());
    QCOMPARE(third.result(), 3);
    // The future completes inside the job; the count drops once the job's captures are released.
    QTRY_COMPARE(worker.pending(), 0);
}

void TestSessionWorker::valueAndFailureReachTheAwaitingCoroutine()
{
    SessionWorker worker;
    bool onWorker = false;
    // The lambda is kept in a variable because the coroutine reads its captures through it after
    // each suspension; it has to outlive the task.
    auto task = [&]() -> QCoro::Task<QString> {
        // The job's 41 plus 1 gives the 42 in the expected text, so the value has to pass through
        // the future.
        const int n = co_await worker.run([&] { onWorker = worker.isWorkerThread(); return 41; });
        try {
            co_await worker.run([] { throw Boom(); });
        } catch (const Boom &) {
            co_return QStringLiteral("%1 caught").arg(n + 1);
        }
        co_return QStringLiteral("not thrown");
    };
    QCOMPARE(QCoro::waitFor(task()), QStringLiteral("42 caught"));
    QVERIFY(onWorker);
}

void TestSessionWorker::destructorDrainsTheQueue()
{
    // Declared outside the block so that it outlives the worker, whose destructor must not return
    // before all 20 jobs have run.
    std::atomic<int> done = 0;
    {
        SessionWorker worker;
        for (int i = 0; i < 20; ++i)
            worker.post([&] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); ++done; });
    }
    QCOMPARE(done.load(), 20);
}

void TestSessionWorker::lastOwnerReleasedOnTheWorkerThread()
{
    auto owner = std::make_shared<Owner>();
    // This pointer is valid only while something holds the owner, so both jobs are queued before
    // the reset below.
    SessionWorker *worker = owner->worker.get();
    std::atomic<bool> later = false;
    auto future = worker->run([keep = owner] { return keep.use_count(); });
    worker->post([&later] { later = true; });
    owner.reset(); // the queued job now holds the only reference
    QVERIFY(future.result() >= 1);
    // The job was queued behind the one that releases the worker, so it must still run. Waiting
    // also keeps later alive until it has been written.
    QTRY_VERIFY(later.load());
}

void TestSessionWorker::stopAllEndsWithTheRunningJobsAndDropsTheRest()
{
    SessionWorker quick;
    SessionWorker stuck;
    std::atomic<bool> started = false;
    std::atomic<bool> finished = false;
    std::atomic<bool> release = false;
    std::atomic<int> later = 0;
    auto running = quick.run([&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        finished = true;
    });
    auto dropped = quick.run([&] { ++later; return 1; });
    std::atomic<bool> stuckStarted = false;
    stuck.post([&] {
        stuckStarted = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    stuck.post([&] { ++later; });
    // Both first jobs must be running before the stop; one still in the queue would be dropped
    // instead of waited for.
    while (!started || !stuckStarted)
        std::this_thread::yield();

    // The quick worker's job ends within the bound; the stuck one's does not, and the call
    // still returns.
    SessionWorker::stopAll(std::chrono::milliseconds(1500));
    QVERIFY(finished.load());
    QVERIFY(running.isFinished() && !running.isCanceled());
    // The stuck job and the one behind it both still count, because the call gave up waiting after
    // its 1500 ms.
    QCOMPARE(stuck.pending(), 2);
    // Lets the stuck thread go on and finish before the locals its jobs refer to go out of scope.
    release = true;
    QTRY_COMPARE(stuck.pending(), 0);
    QTRY_VERIFY(dropped.isFinished());
    QVERIFY(dropped.isCanceled());
    // Neither queued job ran, not even after the stuck worker was released.
    QCOMPARE(later.load(), 0);
}

QTEST_GUILESS_MAIN(TestSessionWorker)
#include "tst_SessionWorker.moc"
