#include "mcp/ProtocolOutput.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace solvane {

namespace {

// Waits until the descriptor takes more bytes; false when it never will.
bool waitWritable(int fd)
{
    pollfd p{fd, POLLOUT, 0};
    for (;;) {
        const int n = ::poll(&p, 1, -1);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 && (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLNVAL));
    }
}

} // namespace

bool ProtocolOutput::writeLine(const QByteArray &line)
{
    const char *data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n > 0) {
            data += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitWritable(fd))
            continue;
        // EPIPE (the client went away), a closed descriptor, or a write that takes nothing.
        return false;
    }
    return true;
}

} // namespace solvane
