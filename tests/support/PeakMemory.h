#pragma once

#include <QFile>
#include <QRegularExpression>

namespace solvane::testing {

// The process's peak resident memory since the last reset, from /proc (Linux): a test can show
// that hostile input was refused without the memory it asked for ever being taken.
class PeakMemory
{
public:
    // Starts measuring from now: resets the peak to the current size.
    PeakMemory()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        start = field("VmRSS");
    }
    // How far the peak rose above the size at the start, in MiB.
    qint64 growthMiB() const { return qMax<qint64>(0, field("VmHWM") - start) / 1024; }

private:
    static qint64 field(const char *name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(name)),
                                      QRegularExpression::MultilineOption);
        return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
    }
    qint64 start = 0;
};

} // namespace solvane::testing
