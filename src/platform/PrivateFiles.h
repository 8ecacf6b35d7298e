#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace solvane {

// Files that hold the user's mail and account list: folders 0700, files 0600, every write an
// atomic replacement (a reader or a second process sees the old file or the new one, never a
// part). The application's data folder is "$XDG_DATA_HOME/Solvane".
class PrivateFiles {
public:
    // The data folder, located and created (0700, with missing parents) once per process, on
    // first use; a failure to create it is left for the writes to report.
    static QString dataDirectory();

    // Creates `path` and any missing parent folders, each new folder 0700. True when the folder
    // exists afterwards.
    static bool makeDirectory(const QString &path);

    // Whether a write waits for the disk before the new file takes the old one's place.
    // `unsynced` still replaces the file atomically for every reader of a running system; only
    // a power loss right after it can leave the new file shorter than written, so it is for
    // files whose readers can tell a short file and fetch it again.
    enum class Durability { synced, unsynced };

    // Replaces `path` whole with `bytes`, mode 0600. On failure the old file stays in place and
    // `error` (when given) says why. The temporary file is `path` + "." + six characters.
    static bool writeAtomically(const QString &path, const QByteArray &bytes,
                                QString *error = nullptr,
                                Durability durability = Durability::synced);

    // The whole file, or nothing when it is missing, unreadable or larger than `maxBytes`.
    static std::optional<QByteArray> readWhole(const QString &path, qint64 maxBytes);
};

} // namespace solvane
