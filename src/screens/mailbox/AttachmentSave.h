#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace solvane {

// Writing an attachment where the user chose in the save dialog.
namespace AttachmentSave {

// Where the dialog starts: the downloads folder, with the attachment's name made safe.
QUrl suggestedTarget(const QString &filename);
// Replaces the file at `target` in one step (never half-written) with `data`. Nothing when it
// worked; otherwise the toast that says so, naming the file.
std::optional<QString> write(const QByteArray &data, const QUrl &target);

} // namespace AttachmentSave

} // namespace solvane
