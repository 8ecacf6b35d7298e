#pragma once

#include <QLocale>
#include <QString>

namespace solvane {

// What the reader's attachment chips show and what a save starts from.
namespace AttachmentRules {

// The symbol for a stored (lower-cased) MIME type; the first matching rule wins.
QString symbol(const QString &mimeType);
// The size in SI units in the user's locale ("12.3 kB").
QString sizeText(qint64 bytes, const QLocale &locale = QLocale());
// The chip's help text.
QString helpText(const QString &filename);
// The name preset in the save dialog. The name comes from the message, so it must never
// steer where the file goes or how it looks: only its last path component is kept, without
// NUL, control or bidirectional-override characters and without leading dots (a hidden file,
// or "..").
QString sanitizedName(const QString &filename);

} // namespace AttachmentRules

} // namespace solvane
