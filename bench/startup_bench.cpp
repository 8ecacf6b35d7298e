// Cold start of the windowed program to its main window's first frame, with a cache of 10
// accounts x 150 messages, against an empty Qt Quick window holding one web view started the
// same way in the same run (startup_reference). Each program runs alternately, a fresh process
// every time; the report gives the median and best of each and their ratio. Target: the mail
// program within 1.3 times the reference. Both say "first frame" on their render thread as the
// frame is swapped, so neither is timed by what its main thread does next.
//
// Usage (it needs a display): xvfb-run -a startup_bench [runs]
//        startup_bench --home DIR    writes the same home into DIR and ends, for profiling one
//                                    start by hand (HOME and XDG_*_HOME=DIR/<name>)
#include "BenchCache.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace solvane;
using Clock = std::chrono::steady_clock;

namespace {

// Milliseconds from the spawn to the program's "first frame" line; negative on failure.
double startUntilFirstFrame(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = Clock::now();
    child.start(program, arguments);
    if (!child.waitForStarted(30000))
        return -1;
    QByteArray seen;
    while (!seen.contains("first frame")) {
        if (!child.waitForReadyRead(60000))
            return -1;
        seen += child.readAllStandardOutput();
    }
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!child.waitForFinished(30000))
        child.kill();
    return elapsed;
}

struct Summary {
    double median = 0;
    double best = 0;
};

Summary summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--home") == 0) {
        bench::usePrivateHome(QString::fromLocal8Bit(argv[2]));
        QCoreApplication app(argc, argv);
        bench::writeCache(10, 150);
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir root;
    bench::usePrivateHome(root.path());
    // No session bus: each mail process runs as a lone instance and never forwards.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QCoreApplication app(argc, argv);
    bench::writeCache(10, 150);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SOLVANE_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("WAYLAND_DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<double> mail, reference;
    // One warm-up of each, so both find the libraries and fonts in the page cache alike.
    startUntilFirstFrame(QStringLiteral(SOLVANE_EXECUTABLE), {}, environment);
    startUntilFirstFrame(QStringLiteral(REFERENCE_EXECUTABLE), {}, environment);
    for (int i = 0; i < runs; ++i) {
        const double m = startUntilFirstFrame(QStringLiteral(SOLVANE_EXECUTABLE), {}, environment);
        const double r = startUntilFirstFrame(QStringLiteral(REFERENCE_EXECUTABLE), {}, environment);
        if (m < 0 || r < 0) {
            std::fprintf(stderr, "a program did not show its first frame\n");
            return 1;
        }
        mail.push_back(m);
        reference.push_back(r);
    }
    const Summary m = summarise(mail);
    const Summary r = summarise(reference);
    std::printf("startup to first frame, %d runs each, cache of 10 accounts x 150 messages\n", runs);
    std::printf("  solvane            median %7.1f ms   best %7.1f ms\n", m.median, m.best);
    std::printf("  quick + web view   median %7.1f ms   best %7.1f ms\n", r.median, r.best);
    std::printf("  ratio (median)     %.2f   target <= 1.30\n", m.median / r.median);
    return 0;
}
