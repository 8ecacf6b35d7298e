#pragma once

#include "mail/ParsedMessage.h"

namespace solvane {

// A parsed message as the store keeps it among the recently opened ones: its HTML as UTF-8.
// The inlined images of a long message are base64, which as UTF-16 would take twice the
// memory, and thirty such bodies are kept. Everything else is kept as parsed.
struct CompactParsedMessage
{
    CompactParsedMessage() = default;
    explicit CompactParsedMessage(const ParsedMessage &message);

    // The message as it was parsed.
    ParsedMessage expanded() const;

    std::optional<QByteArray> html;
    std::optional<QString> text;
    QList<ParsedMessage::Attachment> attachments;
    QSet<QString> inlinedContentIDs;
};

} // namespace solvane
