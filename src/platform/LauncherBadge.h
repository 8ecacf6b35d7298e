#pragma once

#include <QString>

#include <optional>

namespace solvane {

// The count on the application's launcher tile: the session-bus signal
// com.canonical.Unity.LauncherEntry.Update that docks and panels on Linux listen for. Only the
// windowed process shows a tile, so only its store owns one of these.
class LauncherBadge
{
public:
    // The desktop file the launcher knows the application by.
    static constexpr const char *appURI = "application://solvane.desktop";

    // Sends the count, hidden when 0. A count equal to the one last sent is not sent again:
    // the tile keeps its state, and merges call this several times per sync.
    void show(qint64 count);

private:
    std::optional<qint64> sent;
};

} // namespace solvane
