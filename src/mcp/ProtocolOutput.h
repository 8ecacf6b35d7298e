#pragma once

#include <QByteArray>

namespace solvane {

// The descriptor kept for protocol lines. Each line goes out whole: partial writes, EINTR and
// a non-blocking descriptor that is momentarily full are retried until every byte is written.
class ProtocolOutput
{
public:
    explicit ProtocolOutput(int descriptor) : fd(descriptor) {}

    // False when the line could not be written, for example because the client closed its end.
    bool writeLine(const QByteArray &line);

private:
    int fd;
};

} // namespace solvane
