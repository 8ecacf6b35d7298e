#pragma once

#include "mail/IMAPValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

namespace solvane {

// One message of an untagged FETCH response.
struct IMAPFetch {
    qint64 sequence = 0;
    quint32 uid = 0;
    QSet<QString> flags;  // lower-cased, such as "\seen"
    std::optional<QDateTime> internalDate;
    qint64 size = 0;
    std::optional<QByteArray> header;  // the BODY[HEADER...] item
    std::optional<QByteArray> body;    // the BODY[] or RFC822 item

    // The fetch of an untagged FETCH response, or none for anything else.
    static std::optional<IMAPFetch> fromResponse(const IMAPResponse &response);
    // The sequence number of a response that has the shape of a FETCH response, without
    // reading its items.
    static std::optional<qint64> sequenceOf(const IMAPResponse &response);

    bool operator==(const IMAPFetch &) const = default;
};

// An INTERNALDATE text ("17-Jul-1996 02:44:25 -0700", the day possibly one digit) as an instant.
std::optional<QDateTime> parseInternalDate(const QString &text);

} // namespace solvane
