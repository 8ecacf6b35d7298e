#pragma once

#include <QString>

namespace solvane {

// The search text as the model reads it: Unicode space separators and tabs trimmed at both
// ends, line breaks kept (a line break is text the user typed, not padding).
QString trimHorizontalSpace(const QString &text);
// User-perceived characters (grapheme clusters).
int graphemeCount(const QString &text);

} // namespace solvane
