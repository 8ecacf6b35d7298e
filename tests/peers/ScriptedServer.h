#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <optional>

namespace solvane::testing {

// A one-connection server on 127.0.0.1 that plays a byte-exact conversation on its own thread,
// in plain TCP or TLS, so a blocking client on the test thread can talk to it.
//
//   ScriptedServer server(ScriptedServer::conversation(
//       "S: * OK ready\n"
//       "C: T1 LOGIN \"a\" \"b\"\n"
//       "S: T1 OK done\n"));
//   server.begin();   ... connect to server.port() ...
//   QVERIFY2(server.finish(), qPrintable(server.failure()));
//
// "S:" lines are sent and "C:" lines expected, each with CR LF appended. An expectation waits
// until as many bytes as it names have arrived and compares them exactly; the first mismatch
// ends the script (the connection is closed) and is reported by failure(), as are bytes the
// client sends after the last expectation.
class ScriptedServer : public QThread
{
public:
    struct Step {
        enum Kind { send, expect, pause, close, hold, startTLS } kind;
        QByteArray bytes;
        int ms = 0;
    };
    struct TLS {
        QString certificate;  // PEM file paths
        QString key;
        // TLS from the first byte; false: plain until a startTLS() step (STARTTLS).
        bool implicit = true;
    };

    static Step send(QByteArray bytes) { return {Step::send, std::move(bytes)}; }
    static Step expect(QByteArray bytes) { return {Step::expect, std::move(bytes)}; }
    // Sends nothing for ms milliseconds, so the bytes before and after usually arrive in
    // separate reads.
    static Step pause(int ms) { return {Step::pause, {}, ms}; }
    static Step close() { return {Step::close, {}}; }
    // Answers nothing until the client closes (a server that has gone silent).
    static Step hold() { return {Step::hold, {}}; }
    // Starts the server side of TLS on the open connection (after a STARTTLS exchange); needs a
    // TLS configuration with implicit false.
    static Step startTLS() { return {Step::startTLS, {}}; }
    static QList<Step> conversation(const QByteArray &text);

    explicit ScriptedServer(QList<Step> script, std::optional<TLS> tls = std::nullopt);
    ~ScriptedServer() override;

    // Starts listening and returns once port() is known.
    void begin();
    quint16 port() const { return listeningPort; }
    // Waits for the script to end; true when every expectation matched.
    bool finish(int ms = 10000);
    QString failure() const;
    // Everything the client sent.
    QByteArray received() const;
    // Whether the TLS handshake with the client completed.
    bool handshakeDone() const;

protected:
    void run() override;

private:
    void fail(const QString &why);

    QList<Step> script;
    std::optional<TLS> tls;
    QSemaphore ready;
    quint16 listeningPort = 0;
    mutable QMutex mutex;
    QString failureText;
    QByteArray receivedBytes;
    bool encrypted = false;
};

// Quotes bytes for failure messages: CR and LF and other control bytes shown escaped.
QString printable(const QByteArray &bytes);

} // namespace solvane::testing
