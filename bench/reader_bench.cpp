// Opening a cached message in the reader, from the selection to its web view's load finished,
// against a bare web view loading the same document in the same run (one view kept alive, a
// scheme handler of its own, the same off-the-record profile set-up and page settings), for a
// 20 KB newsletter and a 2.5 MB message with inlined images. Rounds alternate reader and bare;
// the report gives the median and best of each and their ratio. Target: within 1.2 times the
// bare view.
//
// Then the resident memory (VmRSS of the process and every web engine process below it) after
// 50 messages opened in turn, each side in a process of its own. Target: within 1.5 times.
//
// Usage (it needs a display of 1920x1080 or more):
//   xvfb-run -a -s "-screen 0 1920x1080x24" reader_bench [rounds]
#include "reader_bench_fixtures.h"
#include "reader_bench_rigs.h"

#include "app/design/Motion.h"
#include "app/design/Symbols.h"
#include "platform/web/ReaderWebEngine.h"
#include "platform/web/SceneGraphBackend.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickStyle>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <unistd.h>

using namespace solvane;
using namespace solvane::readerbench;

namespace {

constexpr QPoint readerPlace{0, 0};
constexpr QPoint barePlace{960, 0};

struct Summary
{
    double median = 0;
    double best = 0;
};

Summary summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front()};
}

template <typename Open>
double timed(Open open)
{
    QElapsedTimer clock;
    clock.start();
    if (!open())
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

// Milliseconds per opening for each side, rounds alternating which side goes first; answers
// the size of the reader's web view, or nothing when a page never loaded.
std::optional<QSize> opening(bool large, int rounds)
{
    ReaderRig reader(large, readerPlace);
    int i = 0;
    reader.prepare(i);
    if (!reader.open(i++))
        return std::nullopt;
    BareRig bare(large, reader.webSize(), barePlace);
    // Warm-up: both engines have started their page processes and met the document once.
    for (int w = 0; w < 2; ++w, ++i) {
        reader.prepare(i);
        bare.prepare(i);
        if (!reader.open(i) || !bare.open())
            return std::nullopt;
    }
    std::vector<double> readerTimes, bareTimes;
    for (int r = 0; r < rounds; ++r, ++i) {
        reader.prepare(i);
        bare.prepare(i);
        const auto readerRound = [&] { readerTimes.push_back(timed([&] { return reader.open(i); })); };
        const auto bareRound = [&] { bareTimes.push_back(timed([&] { return bare.open(); })); };
        if (r % 2 == 0) {
            readerRound();
            bareRound();
        } else {
            bareRound();
            readerRound();
        }
        if (readerTimes.back() < 0 || bareTimes.back() < 0)
            return std::nullopt;
    }
    const Summary r = summarise(readerTimes), b = summarise(bareTimes);
    const double ratio = r.median / b.median;
    std::printf("open %-6s reader median %7.1f ms best %7.1f | bare median %7.1f ms best %7.1f | ratio %.2f (target 1.20: %s)\n",
                large ? "2.5MB" : "20KB", r.median, r.best, b.median, b.best, ratio, ratio <= 1.2 ? "met" : "missed");
    std::fflush(stdout);
    return reader.webSize();
}

// In a child process: 50 messages opened in turn on one side, then its resident memory.
int fiftyMessages(const QString &side, bool large, QSize webSize)
{
    std::unique_ptr<ReaderRig> reader;
    std::unique_ptr<BareRig> bare;
    if (side == QLatin1String("reader"))
        reader = std::make_unique<ReaderRig>(large, readerPlace);
    else
        bare = std::make_unique<BareRig>(large, webSize, barePlace);
    for (int i = 0; i < 50; ++i) {
        if (reader)
            reader->prepare(i);
        else
            bare->prepare(i);
        if (!(reader ? reader->open(i) : bare->open()))
            return 1;
    }
    // A moment for the pages that went to be torn down, as they would be while the user reads.
    const QDeadlineTimer settled(2000);
    runUntil([&] { return settled.hasExpired(); });
    const Resident r = resident();
    std::printf("resident %lld %lld %d\n", r.self, r.engine, r.engineProcesses);
    return 0;
}

struct Memory
{
    double self = 0;
    double engine = 0;
    int processes = 0;
    double total() const { return self + engine; }
};

std::optional<Memory> residentAfterFifty(const QString &side, bool large, QSize webSize)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--fifty"), side, large ? QStringLiteral("large") : QStringLiteral("small"),
                 QString::number(webSize.width()), QString::number(webSize.height())});
    if (!child.waitForFinished(300'000) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4 || fields[0] != "resident")
        return std::nullopt;
    return Memory{fields[1].toLongLong() / 1024.0, fields[2].toLongLong() / 1024.0, fields[3].toInt()};
}

bool memory(bool large, QSize webSize)
{
    const auto bare = residentAfterFifty(QStringLiteral("bare"), large, webSize);
    const auto reader = residentAfterFifty(QStringLiteral("reader"), large, webSize);
    if (!bare || !reader)
        return false;
    const double ratio = reader->total() / bare->total();
    std::printf("50 messages %-6s reader %6.1f MiB (process %.1f + engine %.1f in %d) | bare %6.1f MiB (process %.1f + "
                "engine %.1f in %d) | ratio %.2f (target 1.50: %s)\n",
                large ? "2.5MB" : "20KB", reader->total(), reader->self, reader->engine, reader->processes,
                bare->total(), bare->self, bare->engine, bare->processes, ratio, ratio <= 1.5 ? "met" : "missed");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Both sides draw as the mail program would on this machine.
    SceneGraphBackend::chooseBeforeApplication(argc, argv);
    ReaderWebEngine::prepare();
    QGuiApplication app(argc, argv);
    SceneGraphBackend::choose();
    Symbols::useIconTheme();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Motion::instance()->setReduceMotion(true);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 6 && arguments[1] == QLatin1String("--fifty"))
        return fiftyMessages(arguments[2], arguments[3] == QLatin1String("large"),
                             QSize(arguments[4].toInt(), arguments[5].toInt()));

    const int rounds = std::max(9, arguments.size() > 1 ? arguments[1].toInt() : 15);
    QSize webSize;
    for (const bool large : {false, true}) {
        const std::optional<QSize> size = opening(large, rounds);
        if (!size) {
            std::fprintf(stderr, "a page never loaded\n");
            return 1;
        }
        webSize = *size;
    }
    for (const bool large : {false, true}) {
        if (!memory(large, webSize)) {
            std::fprintf(stderr, "a memory run failed\n");
            return 1;
        }
    }
    return 0;
}
