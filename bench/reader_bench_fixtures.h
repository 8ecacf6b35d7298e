#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace solvane::readerbench {

// A newsletter body of about 20 KB: headings, paragraphs and links.
QString newsletter(int seed);
// A body of about 2.5 MB, most of it photographs inlined as data: URIs (real PNGs of noise,
// so neither side gets away with a broken image or a tiny decode).
QString withImages(int seed);

// Resident memory of this process and of every process below it (the web engine's zygote,
// renderers, GPU and utility processes), in KiB, as VmRSS in /proc/<pid>/status.
struct Resident
{
    qint64 self = 0;
    qint64 engine = 0;
    int engineProcesses = 0;
};
Resident resident();

// Runs the event loop until `done` holds, checking it after every batch of events; false when
// it still does not hold after a minute.
bool runUntil(const std::function<bool()> &done);

} // namespace solvane::readerbench
