#pragma once

#include "mail/OutgoingMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace solvane {

// Writes an OutgoingMessage as an Internet message (RFC 5322 + MIME): one quoted-printable
// text/plain part, or, with a hand signature, multipart/alternative of that text and a
// multipart/related HTML version carrying the signature as an inline PNG. Never fails.
struct BuiltMessage {
    QByteArray data;
    QString messageID;  // without angle brackets
};

BuiltMessage buildMessageData(const OutgoingMessage &message, const QDateTime &date);

// RFC 2047 B-encoded words of at most 45 UTF-8 bytes (whole characters) when the text has
// anything beyond ASCII; ASCII text unchanged.
QString encodeHeaderWord(const QString &text);
QString formatAddressHeader(const std::optional<QString> &name, const QString &address);
// 76-column quoted-printable with CRLF line ends; tokens are never split by a soft break.
QString quotedPrintableEncode(const QString &text);
// Where the signature image goes: above a quote, a forward, a text signature or the footer.
qsizetype signatureInsertionIndex(const QString &text);
QString signatureHTML(const QString &body, const QString &contentID, double width, double height,
                      const QString &alternativeText);
QString buildSignedBody(const OutgoingMessage &message, const QByteArray &png,
                        QStringList headerLines, double width, double height);

// Folds a header line (which may already hold folds) at white space so that no physical line
// is longer than 998 octets; lines within the limit are returned unchanged.
QString foldHeaderLine(const QString &line);

} // namespace solvane
