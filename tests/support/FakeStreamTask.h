#pragma once

#include "platform/PlatformError.h"
#include "platform/StreamTask.h"

#include <QList>
#include <optional>

namespace solvane::testing {

// A StreamTask that plays a fixed list of network reads, one per read() call, so tests control
// exactly how bytes are split between reads. After the list: end of stream.
class FakeStreamTask : public StreamTask
{
public:
    struct Chunk {
        QByteArray data;
        bool atEnd = false;
        std::optional<PlatformError> error;
    };
    struct Log {
        int reads = 0;
        qint64 largestRequest = 0;
        qint64 delivered = 0;
        int secureStarts = 0;
        bool cancelled = false;
        QByteArray written;
    };

    FakeStreamTask(QList<Chunk> chunks, Log *log) : chunks(std::move(chunks)), log(log) {}
    // Endless reads of the same bytes (a peer that never stops talking).
    static Chunk forever(QByteArray data) { return {std::move(data), false, std::nullopt}; }

    void startSecureConnection(int) override { ++log->secureStarts; }
    void write(const QByteArray &data, int) override { log->written += data; }
    Read read(qint64 maxLength, int) override
    {
        ++log->reads;
        log->largestRequest = qMax(log->largestRequest, maxLength);
        if (endless)
            return deliver({*endless, false});
        if (chunks.isEmpty())
            return {{}, true};
        Chunk c = chunks.takeFirst();
        if (c.error)
            throw *c.error;
        if (repeatLast && chunks.isEmpty())
            endless = c.data;
        return deliver({c.data, c.atEnd});
    }
    void cancel() override { log->cancelled = true; }

    bool repeatLast = false;  // keep delivering the last chunk forever

private:
    Read deliver(Read r)
    {
        log->delivered += r.data.size();
        return r;
    }
    QList<Chunk> chunks;
    Log *log;
    std::optional<QByteArray> endless;
};

} // namespace solvane::testing
