#pragma once

#include "mail/ParsedMessage.h"

#include <QSet>
#include <QString>

#include <optional>

namespace solvane {

// The decisions of the reader's body panel.
namespace ReaderBody {

// Remote images load for every message with the preference on, otherwise for the messages the
// user allowed during this run.
bool remoteImagesAllowed(bool loadRemoteImages, const QSet<QString> &imagesAllowed, const QString &messageKey);
// The bar that offers them: only for a body whose HTML refers to remote images, while they are
// not allowed.
bool showsRemoteImagesBar(const std::optional<ParsedMessage> &content, bool remoteImagesAllowed);
// What stands in for the web view while the window is drawn into an image: the text part when
// it holds more than white space (shown untrimmed), else the HTML as text, else nothing.
QString renderedText(const ParsedMessage &content);

} // namespace ReaderBody

} // namespace solvane
