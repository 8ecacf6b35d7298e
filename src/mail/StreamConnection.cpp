/*
 * Turns the network reads of a StreamTask into lines and counted blocks. readLineData and
 * readBytes call fill until the buffer holds enough, then take hands out the bytes and moves
 * `consumed` past them. Once cancelled, the connection stays closed, and checkOpen stops further
 * network use.
 */
#include "mail/StreamConnection.h"

#include "mail/MailError.h"

#include <QStringDecoder>

namespace solvane {

namespace {

// Runs a StreamTask call so that a MailError passes unchanged and any other exception goes through
// mapTransportError first.
template <typename F>
auto mapped(F &&operation)
{
    try {
        return operation();
    } catch (const MailError &) {
        throw;
    } catch (...) {
        std::rethrow_exception(mapTransportError(std::current_exception()));
    }
}

} // namespace

StreamConnection::StreamConnection(std::unique_ptr<StreamTask> task, double timeout)
    : task(std::move(task)), timeout(timeout)
{
}

StreamConnection::~StreamConnection()
{
    if (task && !cancelled)
        task->cancel();
}

std::unique_ptr<StreamConnection> StreamConnection::open(const QString &host, quint16 port, bool tls, double timeout)
{
    const int ms = qMax(1, int(timeout * 1000));
    return mapped([&] {
        std::unique_ptr<StreamTask> task = StreamTask::connect(host, port, ms);
        if (tls)
            task->startSecureConnection(ms);
        return std::make_unique<StreamConnection>(std::move(task), timeout);
    });
}

int StreamConnection::timeoutMs() const
{
    // At least 1 ms: a time-out of 0.0004 s would otherwise be cut to 0.
    return qMax(1, int(timeout * 1000));
}

void StreamConnection::checkOpen() const
{
    if (cancelled)
        throw MailError::closed();
}

void StreamConnection::startTLS()
{
    checkOpen();
    buffer.clear();
    consumed = 0;
    mapped([&] { task->startSecureConnection(timeoutMs()); });
}

void StreamConnection::send(const QByteArray &bytes)
{
    checkOpen();
    mapped([&] { task->write(bytes, timeoutMs()); });
}

void StreamConnection::fill()
{
    checkOpen();
    if (consumed > 0) {
        buffer.remove(0, consumed);
        consumed = 0;
    }
    const StreamTask::Read read = mapped([&] { return task->read(readSize, timeoutMs()); });
    // Data is kept even if the end came with it; the end is then left to a later read. An empty
    // read that is not at the end adds nothing, so callers loop.
    if (!read.data.isEmpty()) {
        buffer.append(read.data);
        return;
    }
    if (read.atEnd)
        throw MailError::closed();
}

// The caller must have checked that count + skip bytes are buffered. With "250 OK\r\n",
// readLineData calls take(6, 2): six bytes are returned, all eight are consumed and the buffer is
// emptied.
QByteArray StreamConnection::take(qint64 count, qint64 skip)
{
    QByteArray result = buffer.mid(consumed, count);
    consumed += count + skip;
    if (consumed >= buffer.size()) {
        buffer.clear();
        consumed = 0;
    }
    return result;
}

QByteArray StreamConnection::readLineData()
{
    checkOpen();
    qint64 scanned = 0;  // relative to consumed; bytes already searched are not searched again
    for (;;) {
        const qint64 at = buffer.indexOf('\n', consumed + scanned);
        if (at >= 0) {
            const qint64 length = at - consumed;
            const bool cr = length > 0 && buffer[at - 1] == '\r';
            return take(cr ? length - 1 : length, cr ? 2 : 1);
        }
        scanned = buffer.size() - consumed;
        if (scanned > maxLineLength) {
            cancel();
            buffer.clear();
            consumed = 0;
            throw MailError::unexpected(QStringLiteral("a line longer than %1 bytes").arg(maxLineLength));
        }
        // fill() compacts the buffer, which keeps scanned valid: it counts from consumed.
        fill();
    }
}

QString StreamConnection::readLine()
{
    // A new decoder for each line keeps an incomplete sequence at the end of one from affecting
    // the next.
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder(readLineData());
}

QByteArray StreamConnection::readBytes(qint64 count)
{
    // Precedes checkOpen, so asking for nothing succeeds even on a cancelled connection.
    if (count <= 0)
        return {};
    checkOpen();
    if (count > maxBlockLength) {
        cancel();
        throw MailError::unexpected(QStringLiteral("a block of %1 bytes").arg(count));
    }
    while (buffer.size() - consumed < count)
        fill();
    return take(count, 0);
}

void StreamConnection::cancel()
{
    if (cancelled)
        return;
    // Set before the task is cancelled, so repeated calls and the destructor do not cancel it
    // again.
    cancelled = true;
    if (task)
        task->cancel();
}

} // namespace solvane
