#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace solvane {

// The handle of one running refresh loop: the loop's task checks isCancelled() between passes
// and sleeps through sleep(), which cancel() cuts short. Lives on the main thread.
class RefreshLoop : public QObject
{
    Q_OBJECT
public:
    RefreshLoop();

    void cancel();
    bool isCancelled() const { return cancelled; }
    // Suspends for `interval` (Qt's monotonic timer) or until cancel(), whichever comes first.
    // Ending early is not an error; the caller checks isCancelled().
    QCoro::Task<void> sleep(std::chrono::milliseconds interval);

private:
    QTimer timer;
    bool cancelled = false;
};

} // namespace solvane
