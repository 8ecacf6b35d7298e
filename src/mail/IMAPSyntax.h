#pragma once

#include "mail/IMAPValue.h"

#include <QList>
#include <QString>
#include <optional>

namespace solvane {

// The small readers and writers of IMAP syntax that the response loop and the commands share.

// The count of a literal announced at the end of a line ("{342}" or "{342+}"), or none.
std::optional<qint64> literalLength(const QByteArray &line);
// The human text of a tagged NO or BAD: trimmed, the leading response code dropped, never empty.
QString taggedFailureText(const QString &rest);
// The number after "[KEYWORD " in a response text, ignoring letter case.
std::optional<quint32> responseCodeNumber(const QString &keyword, const QString &text);
// The numbers of every SEARCH response, in order.
QList<quint32> parseSearchResponses(const std::vector<IMAPResponse> &responses);
// UIDs joined by "," without ranges.
QString uidSetString(const QList<quint32> &uids);
// The quoted form: backslashes doubled, double quotes escaped, in double quotes.
QString imapQuoted(const QString &text);

} // namespace solvane
