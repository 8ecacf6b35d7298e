#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace solvane {

// One header line of a message: the lower-cased name and the unfolded value as received
// (encoded words are left for the caller to decode).
struct MailHeader
{
    QString name;
    QString value;
    bool operator==(const MailHeader &) const = default;
};

// Every header line of a block, in block order; repeated names are all kept.
using HeaderList = QList<MailHeader>;

// A structured header value such as Content-Type: the lower-cased leading value and its
// parameters (names lower-cased, values as written, RFC 2231 pieces assembled and decoded).
struct HeaderParameters
{
    QString value;
    QHash<QString, QString> parameters;
};

// The header block and the body of one entity, as views into the given bytes.
std::pair<QByteArrayView, QByteArrayView> splitHeaderAndBody(QByteArrayView entity);

HeaderList parseHeaders(QByteArrayView headerBytes);

// The value of the first header with this (lower-case) name.
std::optional<QString> headerValue(QStringView name, const HeaderList &headers);

// The bracketed identifiers of a Message-ID, In-Reply-To or References header, brackets removed.
QStringList headerMessageIDs(QStringView name, const HeaderList &headers);

HeaderParameters parseHeaderParameters(const std::optional<QString> &value);

// White space in the mail sense: tab and the Unicode space separators (not line breaks).
bool isHorizontalSpace(QChar c);
QStringView trimmedHorizontal(QStringView text);
bool isLineBreakOrSpace(QChar c);

} // namespace solvane
