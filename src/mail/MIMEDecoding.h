#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace solvane {

// Bytes of %XX escapes (RFC 2231 values); a % that starts no valid escape is kept.
QByteArray percentDecode(QStringView text);

// Text from bytes in the named charset (IANA name, an RFC 2231 "*language" suffix allowed).
// Unknown names and bytes invalid in the named charset fall back to UTF-8, Windows-1250,
// then Latin 1, so decoding never fails.
QString decodeText(QByteArrayView bytes, const std::optional<QString> &charset = std::nullopt);

// RFC 2047 encoded words resolved; the space between two adjacent encoded words disappears.
QString decodeEncodedWords(const QString &text);

// Base64 that tolerates line breaks, stray characters and missing padding; nothing when the
// data cannot be base64 at all (one character past a full group).
std::optional<QByteArray> decodeBase64Body(QByteArrayView bytes);

QByteArray decodeQuotedPrintable(QByteArrayView bytes);

// A body after its Content-Transfer-Encoding; unknown encodings leave it as it is.
QByteArray decodeTransferEncoding(QByteArrayView body, const std::optional<QString> &encoding);

// Whether the transfer encoding leaves the bytes as they are (7bit, 8bit, binary, unknown).
bool isIdentityTransfer(const std::optional<QString> &encoding);

// decodeText of the transfer-decoded body, the same result without holding the body twice.
QString decodeTransferredText(QByteArrayView body, const std::optional<QString> &encoding,
                              const std::optional<QString> &charset);

} // namespace solvane
