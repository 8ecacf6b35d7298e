#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <thread>

// A loopback TCP relay for the benchmarks: every connection to port() is joined to the real
// server's port on 127.0.0.1, bytes copied both ways unchanged (TLS passes through), on a
// thread of its own. It notes when the first client bytes of a round leave and when the
// server's last bytes before the round's end arrive.
class RelayMarks {
public:
    using Clock = std::chrono::steady_clock;
    void reset(Clock::time_point start);
    void end(Clock::time_point at);
    void accepted();
    void clientBytes();
    void serverBytes();
    double toFirstConnection() const;   // ms from the start
    double toFirstClientBytes() const;  // ms from the start
    double afterLastServerBytes() const; // ms from the last server bytes to the end

private:
    static qint64 now();
    std::atomic<qint64> start{0}, firstConnection{0}, firstClient{0}, lastServer{0}, finish{0};
    std::atomic<bool> ended{false};
};

RelayMarks &relayMarks();

class BenchRelay {
public:
    explicit BenchRelay(quint16 serverPort);
    ~BenchRelay();
    quint16 port() const { return listenPort; }

private:
    void run();
    int listener = -1;
    int wakeRead = -1, wakeWrite = -1;
    quint16 listenPort = 0;
    quint16 serverPort = 0;
    std::thread thread;
};
