#pragma once

#include <QtGlobal>

#include <QList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// A loopback TCP relay for the benchmarks: every connection to port() is joined to the real
// server's port on 127.0.0.1, bytes copied both ways unchanged (TLS passes through), on a
// thread of its own. It notes when the first client bytes of a round leave and when the
// server's last bytes before the round's end arrive, and every turn of the conversation: each
// time the client speaks again after the server did, the moment it does and the moment the
// server's bytes before it had arrived. (The clients measured send one command at a time, so
// a turn is one TLS flight or one command.)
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
    // Per turn, the client's time: ms from the server's last bytes before it (the start, for
    // the first) to the client's bytes; one more entry ends the list: the last server bytes
    // to the end.
    QList<double> clientTimes() const;
    // Per turn, the server's time: ms from the client's bytes to the server's last bytes
    // before the next turn (or before the end).
    QList<double> serverTimes() const;

private:
    struct Turn {
        qint64 client;      // the client's first bytes of the turn
        qint64 lastServer;  // the server's last bytes before them, 0 for none
    };
    static qint64 now();
    static double between(qint64 from, qint64 to);
    mutable std::mutex turnsMutex;
    std::vector<Turn> turns;
    bool serverSpoke = false;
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
