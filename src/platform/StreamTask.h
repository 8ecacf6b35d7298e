#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace solvane {

// One TCP connection, optionally upgraded to TLS, used in blocking mode on the calling thread.
// Every operation either completes, or throws a PlatformError in the network domain. A task
// belongs to the thread that made it.
class StreamTask
{
public:
    struct Read {
        QByteArray data;
        bool atEnd = false;  // the peer has closed its side; no more data will come
    };

    virtual ~StreamTask() = default;

    // Starts TLS over the connection, verifying the peer's certificate and host name against
    // the system's trust store (plus SOLVANE_EXTRA_CA_CERTS); never ignores a verification error.
    virtual void startSecureConnection(int timeoutMs) = 0;
    // Writes all bytes or throws.
    virtual void write(const QByteArray &data, int timeoutMs) = 0;
    // Between 1 and maxLength bytes, or none, plus the end-of-stream flag.
    virtual Read read(qint64 maxLength, int timeoutMs) = 0;
    // Closes the connection; later operations throw.
    virtual void cancel() = 0;

    // Opens a plain TCP connection to host and port.
    static std::unique_ptr<StreamTask> connect(const QString &host, quint16 port, int timeoutMs);
};

} // namespace solvane
