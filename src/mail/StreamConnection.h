#pragma once

#include "platform/StreamTask.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace solvane {

// One connection to a mail server with a read buffer serving line reads and counted reads.
// Used by one client on one thread at a time; every operation blocks the calling thread for
// at most the time-out and throws MailError or a kept PlatformError (see mapTransportError).
class StreamConnection
{
public:
    static constexpr double defaultTimeout = 60;        // seconds, every read and write
    static constexpr qint64 readSize = 256 * 1024;      // one network read asks for at most this
    static constexpr qint64 maxLineLength = 8 << 20;    // a longer line is a broken or hostile peer
    static constexpr qint64 maxBlockLength = 256 << 20; // the largest counted read we accept

    explicit StreamConnection(std::unique_ptr<StreamTask> task, double timeout = defaultTimeout);
    ~StreamConnection();
    StreamConnection(const StreamConnection &) = delete;
    StreamConnection &operator=(const StreamConnection &) = delete;

    // Connects to host and port and, with tls, starts TLS at once.
    static std::unique_ptr<StreamConnection> open(const QString &host, quint16 port, bool tls,
                                                  double timeout = defaultTimeout);

    // Upgrades a plain connection to TLS (after a STARTTLS exchange). Bytes that arrived before
    // the upgrade and were not read are discarded: a peer (or someone on the path) must not be
    // able to inject plaintext that would be read as if it came over TLS.
    void startTLS();

    void send(const QByteArray &bytes);
    // The next line without its line end (LF, or CR LF). Over maxLineLength: MailError::unexpected
    // and the connection is cancelled.
    QByteArray readLineData();
    // readLineData decoded as UTF-8, bad sequences replaced by U+FFFD.
    QString readLine();
    // Exactly count bytes. Over maxBlockLength: MailError::unexpected before anything is read
    // or allocated, and the connection is cancelled.
    QByteArray readBytes(qint64 count);
    // One network read into the buffer.
    void fill();
    // Closes the connection; later operations throw MailError::closed.
    void cancel();
    bool isCancelled() const { return cancelled; }

    double timeoutSeconds() const { return timeout; }
    // Bytes received and not yet consumed by a read.
    QByteArray buffered() const { return buffer.mid(consumed); }

private:
    int timeoutMs() const;
    void checkOpen() const;
    QByteArray take(qint64 count, qint64 skip);

    std::unique_ptr<StreamTask> task;
    // Unconsumed bytes are buffer[consumed ..]; the consumed front is dropped on the next fill,
    // so many short lines in one large read do not each move the rest of the buffer.
    QByteArray buffer;
    qint64 consumed = 0;
    const double timeout;
    bool cancelled = false;
};

} // namespace solvane
