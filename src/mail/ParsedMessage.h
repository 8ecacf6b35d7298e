#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace solvane {

// The readable parts of one raw message: its HTML (images referenced by Content-ID turned
// into data URIs), its plain text and everything else as attachments, in message order.
// Parsing never fails: malformed input gives a best-effort value.
struct ParsedMessage
{
    // One attachment of a decoded message.
    struct Attachment
    {
        QUuid id;                        // fresh for every parse
        QString filename;                // never empty: a default name by type when none is given
        QString mimeType;                // lower-cased, without parameters
        QByteArray data;                 // after transfer decoding
        std::optional<QString> contentID; // without angle brackets
        bool isInline = false;
    };

    ParsedMessage() = default;
    explicit ParsedMessage(const QByteArray &data);

    std::optional<QString> html;
    std::optional<QString> text;
    QList<Attachment> attachments;
    // Content IDs whose references in the HTML were replaced by the image data; the HTML no
    // longer names them, yet they are shown in the body and not as attachments.
    QSet<QString> inlinedContentIDs;
};

// The attachments to list beside the body: all but the inline ones the HTML shows itself.
QList<ParsedMessage::Attachment> visibleAttachments(const std::optional<QString> &html,
                                                    const QList<ParsedMessage::Attachment> &attachments);
QList<ParsedMessage::Attachment> visibleAttachments(const ParsedMessage &message);

} // namespace solvane
