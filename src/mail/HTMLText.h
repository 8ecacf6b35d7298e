#pragma once

#include <QString>

#include <optional>

namespace solvane {

// Character references resolved: numeric ones and a short table of named ones; anything else
// stays as written.
QString decodeHTMLEntities(const QString &text);

// Readable text of an HTML body: invisible elements and tags removed, line breaks kept at
// block ends, references resolved, spaces collapsed. Linear in the input on any markup.
QString htmlToText(const QString &html);

// The plain text when it has any, else the text of the HTML, else the empty text.
QString bodyText(const std::optional<QString> &html, const std::optional<QString> &text);

// The preview line of a message list row: at most 220 characters, quoted lines left out.
QString makeSnippet(const std::optional<QString> &html, const std::optional<QString> &text);

} // namespace solvane
