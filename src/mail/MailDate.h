#pragma once

#include "platform/PosixDateFormat.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace solvane {

// IMAP INTERNALDATE: "dd-MMM-yyyy HH:mm:ss Z".
const PosixDateFormat &imapDateFormatter();
// The Date header of outgoing mail: "EEE, dd MMM yyyy HH:mm:ss Z".
const PosixDateFormat &outgoingDateFormatter();
// The forms of incoming Date headers, tried in order.
const QList<const PosixDateFormat *> &headerDateFormatters();

// A Date header value: zone comments and doubled spaces are tolerated; nothing when no form fits.
std::optional<QDateTime> parseMailDate(const QString &text);

} // namespace solvane
