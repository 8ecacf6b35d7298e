#pragma once

#include <QString>

#include <optional>

namespace solvane {

// The complete page the reader shows for one message: a content-security policy that lets
// nothing remote in unless the message's remote images are allowed, the fixed light paper
// style sheet, and the message's HTML, or else its text escaped with its web addresses linked.
QString readerDocument(const std::optional<QString> &html, const std::optional<QString> &text,
                       bool remoteImagesAllowed);

// The cheap test behind the offer to show remote images: a quoted http(s) source, a CSS url()
// or a background attribute anywhere in the lower-cased HTML.
bool hasRemoteImages(const std::optional<QString> &html);

// The escaped, linked plain text of a message without usable HTML (the inside of the page's
// "plain" division).
QString linkifiedText(const QString &text);

} // namespace solvane
