#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace solvane {
namespace {

constexpr QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

QString PrivateFiles::dataDirectory()
{
    static const QString directory = [] {
        const QString path =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Solvane");
        makeDirectory(path);
        // A folder left by an earlier run with wider rights is narrowed: it holds private mail.
        QFile::setPermissions(path, privateFolder);
        return path;
    }();
    return directory;
}

bool PrivateFiles::makeDirectory(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    // Walk down from the first missing ancestor so every folder made here is 0700 from the
    // start (QDir::mkpath would use the umask and leave a window with wider rights).
    QStringList missing;
    QString current = clean;
    while (!QFileInfo::exists(current)) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString &folder : missing) {
        if (!QDir().mkdir(folder, privateFolder) && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(clean).isDir();
}

namespace {

// QSaveFile always waits for the disk on commit; this is the same temporary-file-and-rename
// without that wait, under the same temporary name pattern.
bool writeUnsynced(const QString &path, const QByteArray &bytes, QString *error)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    bool written = file.open() && file.setPermissions(privateFile)
        && file.write(bytes) == bytes.size() && file.flush();
    const QString temporary = file.fileName();
    if (error && !written)
        *error = file.errorString();
    file.close();
    if (written && ::rename(QFile::encodeName(temporary).constData(),
                            QFile::encodeName(path).constData()) != 0) {
        written = false;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!written && !temporary.isEmpty())
        QFile::remove(temporary);
    return written;
}

} // namespace

bool PrivateFiles::writeAtomically(const QString &path, const QByteArray &bytes, QString *error,
                                   Durability durability)
{
    if (durability == Durability::unsynced)
        return writeUnsynced(path, bytes, error);
    QSaveFile file(path);
    // QSaveFile writes a temporary file beside the target and renames it over the target on
    // commit, so another process writing the same file at once leaves one whole file.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(privateFile)
        || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

std::optional<QByteArray> PrivateFiles::readWhole(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size > maxBytes)
        return std::nullopt;
    // A read of n bytes reserves n bytes before it reads anything, so read what the file holds
    // (and one more, to see it grew since the size was taken) rather than the bound: the bound
    // is hundreds of megabytes for every cached list and message.
    QByteArray bytes = file.read(size + 1);
    if (bytes.size() > size && bytes.size() <= maxBytes && file.error() == QFile::NoError)
        bytes += file.read(maxBytes + 1 - bytes.size()); // grown: read on, one past the bound
    if (bytes.size() > maxBytes || file.error() != QFile::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace solvane
