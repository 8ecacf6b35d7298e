/*
 * Proposes a local file for an attachment and writes its bytes there, answering a failure with
 * text.
 */
#include "screens/mailbox/AttachmentSave.h"

#include "screens/mailbox/AttachmentRules.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace solvane::AttachmentSave {

QUrl suggestedTarget(const QString &filename)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QUrl::fromLocalFile(QDir(folder).filePath(AttachmentRules::sanitizedName(filename)));
}

std::optional<QString> write(const QByteArray &data, const QUrl &target)
{
    const QString path = target.toLocalFile();
    const QString failed = QStringLiteral("Couldn't save \u201C%1\u201D").arg(QFileInfo(path).fileName());
    if (!target.isLocalFile() || path.isEmpty())
        return failed;
    QSaveFile file(path);
    // The bytes go to a temporary file that commit renames over the target. After a failed open, a
    // short write or a failed commit, the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return failed;
    return std::nullopt;
}

} // namespace solvane::AttachmentSave
