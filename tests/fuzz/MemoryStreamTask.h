#pragma once

#include "platform/StreamTask.h"

#include <QByteArray>
#include <algorithm>

namespace solvane::fuzz {

// A peer made of fixed bytes: every read hands out the next `chunk` bytes (so the fuzzer also
// decides where the network splits a reply), writes go nowhere, and after the bytes the peer
// has closed. It never blocks, so no input can make a target wait for a time-out.
class MemoryStreamTask : public StreamTask
{
public:
    MemoryStreamTask(QByteArray bytes, qsizetype chunk) : bytes(std::move(bytes)), chunk(std::max<qsizetype>(1, chunk)) {}

    void startSecureConnection(int) override {}
    void write(const QByteArray &data, int) override { written += data.size(); }
    Read read(qint64 maxLength, int) override
    {
        const qsizetype n = std::min<qsizetype>({chunk, qsizetype(maxLength), bytes.size() - position});
        Read r{bytes.mid(position, n), position + n >= bytes.size()};
        position += n;
        return r;
    }
    void cancel() override {}

    qint64 written = 0;

private:
    QByteArray bytes;
    qsizetype chunk;
    qsizetype position = 0;
};

} // namespace solvane::fuzz
