#pragma once

#include "platform/StreamTask.h"

#include <QSslSocket>

namespace solvane {

// StreamTask over a blocking QSslSocket. Qt's socket errors become network-domain codes:
// unknown host -1003, refused -1004, time-out -1001, network unreachable -1009, certificate
// expired -1201, not yet valid -1204, untrusted or wrong host -1202, other TLS failures -1200,
// and every other transport failure -1005 (which the mail layer treats as a closed connection).
class SocketStreamTask : public StreamTask
{
public:
    SocketStreamTask();
    ~SocketStreamTask() override;

    void connectTo(const QString &host, quint16 port, int timeoutMs);
    void startSecureConnection(int timeoutMs) override;
    void write(const QByteArray &data, int timeoutMs) override;
    Read read(qint64 maxLength, int timeoutMs) override;
    void cancel() override;

private:
    [[noreturn]] void fail(bool handshake);

    QSslSocket socket;
    bool cancelled = false;
};

} // namespace solvane
