/*
 * Converts a parsed message to its kept form and back: only the HTML changes encoding, and the
 * other members are copied both ways.
 */
#include "store/CompactParsedMessage.h"

namespace solvane {

CompactParsedMessage::CompactParsedMessage(const ParsedMessage &message)
    : text(message.text), attachments(message.attachments), inlinedContentIDs(message.inlinedContentIDs)
{
    if (message.html) {
        html = message.html->toUtf8();
        html->squeeze(); // the encoder reserves room for three bytes a character
    }
}

ParsedMessage CompactParsedMessage::expanded() const
{
    ParsedMessage message;
    // A message without HTML stays distinct from one whose HTML is empty.
    if (html)
        message.html = QString::fromUtf8(*html);
    message.text = text;
    message.attachments = attachments;
    message.inlinedContentIDs = inlinedContentIDs;
    return message;
}

} // namespace solvane
