#pragma once

#include "mail/ParsedMessage.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace solvane {

// Bounds of the body walk, against hostile nesting: a multipart met at depth 24 or deeper is
// not split and an enclosed message that deep is not opened (either stays whole, as an
// attachment), and once 10,000 entities have been walked the rest of the message is kept the
// same way. The stack and the number of parts stay bounded whatever the input.
constexpr int mimeMaxDepth = 24;
constexpr int mimeMaxParts = 10000;

// Walks one entity and its children, extending the three lists in message order.
void parseMIMEEntity(QByteArrayView entity, QList<QString> &htmlParts, QList<QString> &textParts,
                     QList<ParsedMessage::Attachment> &attachments, int depth);

// The parts of a multipart body, as views into it. With `maxParts` above 0 the list has at
// most that many entries; the last one then holds the rest of the body unsplit.
QList<QByteArrayView> splitMultipart(QByteArrayView body, const QString &boundary, qsizetype maxParts = 0);

QString defaultAttachmentName(const QString &mimeType);

// Where a whole "cid:<id>" reference stands in HTML, or -1: the reference must not go on with
// a character that could belong to a longer content ID, so "cid:img1" is not in "cid:img10".
qsizetype findContentReference(QStringView html, QStringView contentID, qsizetype from = 0);
// Whether the character may continue a content ID in a reference.
bool isContentIDCharacter(QChar c);

} // namespace solvane
