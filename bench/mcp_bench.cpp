// The server mode as an assistant meets it: `solvane --mcp` over its standard input and
// output, fed one request at a time (each waits for its reply), against a cache of 10 accounts
// with 150 inbox messages each. Reports calls per second and per-call latency for 1,000
// list_messages calls and, in the same run, for 1,000 pings (the floor of the transport).
// The target: list_messages at no less than a third of the ping rate.
//
// Usage: mcp_bench [path to solvane] [calls]
// The accounts point at a closed local port, so the one inbox refresh the first listing
// triggers fails at once (and the next comes only after 120 s): the calls read the cache.
#include "BenchCache.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace solvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int accountCount = 10;
constexpr int messagesPerAccount = 150;

struct Child {
    pid_t pid = -1;
    int input = -1;  // the server's standard input
    int output = -1; // its protocol output
    QByteArray pending;

    bool send(const QByteArray &line)
    {
        const char *data = line.constData();
        qsizetype left = line.size();
        while (left > 0) {
            const ssize_t n = ::write(input, data, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            left -= n;
        }
        return true;
    }

    QByteArray readLine()
    {
        for (;;) {
            const qsizetype at = pending.indexOf('\n');
            if (at >= 0) {
                QByteArray line = pending.left(at);
                pending.remove(0, at + 1);
                return line;
            }
            char chunk[65536];
            const ssize_t n = ::read(output, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return {};
            pending.append(chunk, n);
        }
    }
};

Child spawnServer(const char *program)
{
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    char *const argv[] = {const_cast<char *>(program), const_cast<char *>("--mcp"), nullptr};
    Child child;
    if (posix_spawn(&child.pid, program, &actions, nullptr, argv, environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    child.input = toChild[1];
    child.output = fromChild[0];
    return child;
}

struct Run {
    double seconds = 0;
    std::vector<double> latencies; // microseconds
    int failures = 0;
};

Run measure(Child &child, int calls, int firstId, const QByteArray &method, const QByteArray &params,
            const char *mustContain)
{
    Run run;
    run.latencies.reserve(size_t(calls));
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        const QByteArray request = "{\"jsonrpc\":\"2.0\",\"id\":" + QByteArray::number(firstId + i)
                                   + ",\"method\":\"" + method + "\",\"params\":" + params + "}\n";
        const Clock::time_point sent = Clock::now();
        if (!child.send(request)) {
            ++run.failures;
            break;
        }
        const QByteArray reply = child.readLine();
        run.latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        if (!reply.contains(mustContain) || reply.contains("\"isError\":true"))
            ++run.failures;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void report(const char *name, const Run &run)
{
    const double rate = double(run.latencies.size()) / run.seconds;
    double sum = 0;
    for (double v : run.latencies)
        sum += v;
    std::printf("%-14s %6zu calls  %9.0f calls/s  latency mean %7.1f us  p50 %7.1f us  p99 %7.1f us  max %8.1f us%s\n",
                name, run.latencies.size(), rate, sum / double(run.latencies.size()),
                percentile(run.latencies, 0.50), percentile(run.latencies, 0.99),
                percentile(run.latencies, 1.0), run.failures ? "  (FAILED REPLIES)" : "");
}

} // namespace

int main(int argc, char *argv[])
{
    const char *program = argc > 1 ? argv[1] : SOLVANE_EXECUTABLE;
    const int calls = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    std::signal(SIGPIPE, SIG_IGN);

    // A private home: the server must see these accounts only, and no real keyring.
    QTemporaryDir root;
    bench::usePrivateHome(root);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    {
        QCoreApplication app(argc, argv);
        bench::writeCache(accountCount, messagesPerAccount);
    }

    Child child = spawnServer(program);
    if (child.pid < 0) {
        std::fprintf(stderr, "mcp_bench: cannot start %s\n", program);
        return 2;
    }
    const QByteArray listParams = R"({"name":"list_messages","arguments":{"limit":25}})";
    // Warm-up: the first listing runs the one inbox refresh (which fails fast here) and
    // loads the lists.
    measure(child, 1, 1, "initialize", R"({"protocolVersion":"2025-11-25"})", "protocolVersion");
    const Run warm = measure(child, 5, 10, "tools/call", listParams, "\\\"total\\\": 1500");
    if (warm.failures) {
        std::fprintf(stderr, "mcp_bench: list_messages did not list the %d cached messages\n",
                     accountCount * messagesPerAccount);
        return 2;
    }

    const Run pings = measure(child, calls, 1000, "ping", "{}", "\"result\":{}");
    const Run lists = measure(child, calls, 1000 + calls, "tools/call", listParams, "\\\"total\\\": 1500");
    ::close(child.input);
    int status = 0;
    ::waitpid(child.pid, &status, 0);

    std::printf("solvane --mcp over stdio, %d accounts x %d cached inbox messages, one request at a time\n",
                accountCount, messagesPerAccount);
    report("ping", pings);
    report("list_messages", lists);
    const double ratio = (double(lists.latencies.size()) / lists.seconds)
                         / (double(pings.latencies.size()) / pings.seconds);
    const bool met = ratio >= 1.0 / 3.0 && !pings.failures && !lists.failures;
    std::printf("list_messages rate / ping rate = %.3f (target >= 0.333): %s\n", ratio, met ? "met" : "NOT MET");
    std::printf("server exit status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return met ? 0 : 1;
}
