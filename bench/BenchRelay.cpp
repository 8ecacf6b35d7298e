/*
 * Forwards loopback TCP connections to a local server and times the conversation as it passes
 * through. The relay's thread polls its sockets, reports each successful read to the one shared
 * RelayMarks object and copies the bytes to the other side. A round runs from reset() to end(),
 * and the results are differences between stored clock ticks, so they mean something only once
 * both were called. The single marks are atomics, while the turn list and serverSpoke are kept
 * under turnsMutex, because the relay thread writes them while another thread may read.
 */
#include "BenchRelay.h"

#include <QtDebug>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

// A function-local static gives the relay thread and the measuring code the same object, built on
// first use.
RelayMarks &relayMarks()
{
    static RelayMarks marks;
    return marks;
}

qint64 RelayMarks::now()
{
    return Clock::now().time_since_epoch().count();
}

void RelayMarks::reset(Clock::time_point at)
{
    {
        std::lock_guard lock(turnsMutex);
        turns.clear();
        serverSpoke = false;
    }
    ended = false;
    // Zero stands for "not seen yet" in these marks.
    firstConnection = 0;
    firstClient = 0;
    lastServer = 0;
    start = at.time_since_epoch().count();
}

void RelayMarks::end(Clock::time_point at)
{
    finish = at.time_since_epoch().count();
    ended = true;
}

void RelayMarks::accepted()
{
    qint64 unset = 0;
    // The exchange succeeds only while the mark is still 0, so later connections leave the first
    // time in place.
    firstConnection.compare_exchange_strong(unset, now());
}

void RelayMarks::clientBytes()
{
    const qint64 at = now();
    qint64 unset = 0;
    firstClient.compare_exchange_strong(unset, at);
    std::lock_guard lock(turnsMutex);
    // A new turn needs server bytes since the last one; a command that arrives in several reads
    // therefore stays one turn, timed at its first read.
    if (ended || !(turns.empty() || serverSpoke))
        return;
    // The first turn stores 0 even if the server had already sent a greeting, which makes
    // clientTimes() measure it from the start.
    turns.push_back({at, turns.empty() ? 0 : lastServer.load()});
    serverSpoke = false;
}

void RelayMarks::serverBytes()
{
    // Bytes that arrive after the round must not move lastServer, from which the closing interval
    // is measured.
    if (ended)
        return;
    lastServer = now();
    std::lock_guard lock(turnsMutex);
    serverSpoke = true;
}

double RelayMarks::between(qint64 from, qint64 to)
{
    return std::chrono::duration<double, std::milli>(Clock::duration(to - from)).count();
}

// With start 100, client 130, server 150, client 155, server 190 and end 200 (in ms), this gives
// 30, 5 and 10, and serverTimes() gives 20 and 35; together they cover the whole 100 ms.
QList<double> RelayMarks::clientTimes() const
{
    std::lock_guard lock(turnsMutex);
    QList<double> times;
    for (const Turn &t : turns)
        times.append(between(t.lastServer ? t.lastServer : start.load(), t.client));
    times.append(between(lastServer, finish));
    return times;
}

QList<double> RelayMarks::serverTimes() const
{
    std::lock_guard lock(turnsMutex);
    QList<double> times;
    // A turn's server time ends at the lastServer stored with the next turn; the last turn has no
    // successor and takes the current mark.
    for (size_t i = 0; i < turns.size(); ++i)
        times.append(between(turns[i].client, i + 1 < turns.size() ? turns[i + 1].lastServer : lastServer.load()));
    return times;
}

double RelayMarks::toFirstConnection() const
{
    return std::chrono::duration<double, std::milli>(Clock::duration(firstConnection - start)).count();
}

double RelayMarks::toFirstClientBytes() const
{
    return std::chrono::duration<double, std::milli>(Clock::duration(firstClient - start)).count();
}

double RelayMarks::afterLastServerBytes() const
{
    return std::chrono::duration<double, std::milli>(Clock::duration(finish - lastServer)).count();
}

namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Turns off Nagle's algorithm, so small writes are not held back and the relay adds no such wait
// to the measured times.
void noDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

} // namespace

BenchRelay::BenchRelay(quint16 server)
    : serverPort(server)
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose a free port, which getsockname() then reads back for port().
    sockaddr_in a = loopback(0);
    socklen_t length = sizeof a;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(listener, 16) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&a), &length) != 0)
        qFatal("relay: cannot listen");
    listenPort = ntohs(a.sin_port);
    int pipes[2];
    if (::pipe2(pipes, O_CLOEXEC) != 0)
        qFatal("relay: no pipe");
    wakeRead = pipes[0];
    wakeWrite = pipes[1];
    // Started last, because run() uses the listener and the wake pipe at once.
    thread = std::thread([this] { run(); });
}

BenchRelay::~BenchRelay()
{
    ::write(wakeWrite, "x", 1);
    // The byte in the pipe ends a poll that has no timeout; the descriptors may be closed only
    // after the thread has stopped using them.
    thread.join();
    ::close(listener);
    ::close(wakeRead);
    ::close(wakeWrite);
}

void BenchRelay::run()
{
    struct Pair {
        int client;
        int server;
    };
    std::vector<Pair> pairs;
    char buffer[65536];
    for (;;) {
        std::vector<pollfd> fds{{wakeRead, POLLIN, 0}, {listener, POLLIN, 0}};
        for (const Pair &p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        // An interrupted poll is simply tried again.
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            relayMarks().accepted();
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in a = loopback(serverPort);
            if (client >= 0 && ::connect(server, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0) {
                noDelay(client);
                noDelay(server);
                pairs.push_back({client, server});
            } else {
                ::close(client);
                ::close(server);
            }
        }
        std::vector<Pair> open;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const Pair p = pairs[i];
            bool closed = false;
            for (int side = 0; side < 2 && !closed; ++side) {
                const pollfd &f = fds[2 + 2 * i + side];
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                // On a hang-up or error the read returns 0 or less, and that closes both ends of
                // the pair; a half-closed connection is not kept.
                const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
                if (n <= 0) {
                    closed = true;
                    break;
                }
                (side == 0 ? relayMarks().clientBytes() : relayMarks().serverBytes());
                const int to = side == 0 ? p.server : p.client;
                // A write may take only part of the data: if 40000 of 65536 bytes go out, the next
                // pass sends the remaining 25536.
                for (ssize_t sent = 0; sent < n;) {
                    const ssize_t w = ::write(to, buffer + sent, size_t(n - sent));
                    if (w <= 0) {
                        closed = true;
                        break;
                    }
                    sent += w;
                }
            }
            if (closed) {
                ::close(p.client);
                ::close(p.server);
            } else {
                open.push_back(p);
            }
        }
        pairs = std::move(open);
    }
    // Connections still open when the wake byte arrives are closed here.
    for (const Pair &p : pairs) {
        ::close(p.client);
        ::close(p.server);
    }
}
