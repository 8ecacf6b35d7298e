#pragma once

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace solvane::testing {

// Home and XDG folders of their own under `root`, for this process and for the programs a test
// starts: the environment to start them with. False (and the environment unchanged) when a
// folder cannot be made.
inline bool usePrivateHome(const QTemporaryDir &root, QProcessEnvironment &environment)
{
    environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString path = root.filePath(QString::fromLatin1(name));
        if (!QDir().mkpath(path))
            return false;
        environment.insert(QString::fromLatin1(name), path);
        qputenv(name, path.toLocal8Bit());
    }
    return true;
}

} // namespace solvane::testing
