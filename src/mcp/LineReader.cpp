#include "mcp/LineReader.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <unistd.h>

namespace solvane {

namespace {

bool isBlank(const QByteArray &line)
{
    for (const char c : line)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

} // namespace

void LineReader::run(int descriptor, const Sink &sink, qsizetype lineLimit)
{
    QByteArray pending;
    bool dropping = false; // inside a line that went over the limit
    char chunk[64 * 1024];

    auto deliver = [&](QByteArray line) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!isBlank(line))
            sink.line(std::move(line));
    };

    for (;;) {
        const ssize_t n = ::read(descriptor, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // end of input; a read error ends the session the same way

        qsizetype start = 0;
        while (start < n) {
            const void *found = std::memchr(chunk + start, '\n', size_t(n - start));
            const qsizetype stop = found ? static_cast<const char *>(found) - chunk : n;
            if (!dropping) {
                if (pending.size() + (stop - start) > lineLimit) {
                    dropping = true;
                    pending.clear();
                    pending.squeeze();
                } else {
                    pending.append(chunk + start, stop - start);
                }
            }
            if (!found)
                break;
            if (dropping)
                sink.oversized();
            else
                deliver(std::exchange(pending, QByteArray()));
            dropping = false;
            start = stop + 1;
        }
    }

    // The last line may end at the end of input without a line feed.
    if (dropping)
        sink.oversized();
    else if (!pending.isEmpty())
        deliver(std::move(pending));
    sink.end();
}

} // namespace solvane
