/*
 * Runs one TCP connection in blocking mode and turns socket failures into network-domain
 * PlatformErrors. A task comes out of StreamTask::connect already connected in plain text;
 * startSecureConnection may then upgrade it, and write and read use the same socket either way.
 * Failed waits mostly end in fail, which picks a code from the socket's last error and throws. The
 * cancelled flag is never cleared, so after cancel the secure start, write and read keep throwing.
 */
#include "platform/SocketStreamTask.h"

#include "platform/PlatformError.h"
#include "platform/TLSTrust.h"

#include <QDeadlineTimer>
#include <QSslError>

namespace solvane {

namespace {

// A date error returns at once, whereas a trust error is only noted while the scan goes on, so the
// date wins whatever the order: self-signed then expired gives serverCertificateHasBadDate,
// self-signed then host mismatch gives serverCertificateUntrusted. An empty list, or one with only
// other errors, gives secureConnectionFailed.
int codeForHandshake(const QList<QSslError> &errors)
{
    bool untrusted = false;
    for (const QSslError &e : errors) {
        switch (e.error()) {
        case QSslError::CertificateExpired:
            return PlatformError::serverCertificateHasBadDate;
        case QSslError::CertificateNotYetValid:
            return PlatformError::serverCertificateNotYetValid;
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateRejected:
        case QSslError::HostNameMismatch:
            untrusted = true;
            break;
        default:
            break;
        }
    }
    return untrusted ? PlatformError::serverCertificateUntrusted : PlatformError::secureConnectionFailed;
}

} // namespace

std::unique_ptr<StreamTask> StreamTask::connect(const QString &host, quint16 port, int timeoutMs)
{
    // If connectTo throws, the unique_ptr destroys the task and the caller gets only the
    // exception.
    auto task = std::make_unique<SocketStreamTask>();
    task->connectTo(host, port, timeoutMs);
    return task;
}

SocketStreamTask::SocketStreamTask()
{
    socket.setSslConfiguration(tlsConfiguration());
}

SocketStreamTask::~SocketStreamTask()
{
    socket.abort();
}

void SocketStreamTask::connectTo(const QString &host, quint16 port, int timeoutMs)
{
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(timeoutMs))
        fail(false);
}

void SocketStreamTask::startSecureConnection(int timeoutMs)
{
    if (cancelled)
        throw PlatformError::network(PlatformError::networkConnectionLost);
    // The peer name for verification is the host given to connectTo.
    socket.startClientEncryption();
    if (!socket.waitForEncrypted(timeoutMs))
        fail(true);
}

void SocketStreamTask::write(const QByteArray &data, int timeoutMs)
{
    if (cancelled || socket.state() != QAbstractSocket::ConnectedState)
        throw PlatformError::network(PlatformError::networkConnectionLost);
    if (socket.write(data) != data.size())
        fail(false);
    // One deadline covers the whole loop: with 1000 ms given and 400 spent in the first wait, the
    // next may take at most 600.
    const QDeadlineTimer deadline(timeoutMs);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired())
            throw PlatformError::network(PlatformError::timedOut);
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            fail(false);
    }
}

StreamTask::Read SocketStreamTask::read(qint64 maxLength, int timeoutMs)
{
    if (cancelled)
        throw PlatformError::network(PlatformError::networkConnectionLost);
    // Bytes already buffered are delivered before a closed connection is reported, so the tail of
    // the stream is not lost.
    if (socket.bytesAvailable() == 0) {
        if (socket.state() != QAbstractSocket::ConnectedState)
            return {{}, true};
        if (!socket.waitForReadyRead(timeoutMs)) {
            if (socket.error() == QAbstractSocket::RemoteHostClosedError
                || socket.state() != QAbstractSocket::ConnectedState) {
                // The peer may have sent its last bytes just before closing; they fall through to
                // the read below, and a later call reports the end.
                if (socket.bytesAvailable() == 0)
                    return {{}, true};
            } else {
                fail(false);
            }
        }
    }
    return {socket.read(maxLength), false};
}

void SocketStreamTask::cancel()
{
    // Without the flag, read would take the aborted socket for an ordinary end of stream.
    cancelled = true;
    socket.abort();
}

void SocketStreamTask::fail(bool handshake)
{
    const QAbstractSocket::SocketError error = socket.error();
    int code = PlatformError::networkConnectionLost;
    switch (error) {
    case QAbstractSocket::HostNotFoundError: code = PlatformError::cannotFindHost; break;
    case QAbstractSocket::ConnectionRefusedError: code = PlatformError::cannotConnectToHost; break;
    case QAbstractSocket::SocketTimeoutError: code = PlatformError::timedOut; break;
    case QAbstractSocket::NetworkError: code = PlatformError::notConnectedToInternet; break;
    case QAbstractSocket::SslHandshakeFailedError: code = codeForHandshake(socket.sslHandshakeErrors()); break;
    default:
        if (handshake)
            code = PlatformError::secureConnectionFailed;
        break;
    }
    // A handshake that ends with verification errors reports them even when Qt names the
    // socket error differently (the peer may close first after our alert).
    if (handshake && !socket.sslHandshakeErrors().isEmpty() && code != PlatformError::timedOut)
        code = codeForHandshake(socket.sslHandshakeErrors());
    throw PlatformError::network(code);
}

} // namespace solvane
