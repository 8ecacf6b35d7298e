#pragma once

#include <QByteArray>

#include <functional>

namespace solvane {

// Reads request lines from a descriptor, blocking, until its end. Each line loses its LF or
// CR LF; a line that is empty after trimming spaces and tabs is skipped, every other line is
// handed on as it was read. A line longer than maxLine is dropped whole and reported, so one
// runaway client line cannot exhaust memory; the lines after it are read normally.
class LineReader
{
public:
    static constexpr qsizetype maxLine = 4 * 1024 * 1024;

    struct Sink
    {
        std::function<void(QByteArray)> line;
        std::function<void()> oversized;
        std::function<void()> end;
    };

    static void run(int descriptor, const Sink &sink, qsizetype lineLimit = maxLine);
};

} // namespace solvane
