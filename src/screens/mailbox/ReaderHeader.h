#pragma once

#include "mail/MailAddress.h"
#include "model/Account.h"
#include "model/MessageSummary.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace solvane {

// The texts of the reader's header, apart from the subject (`MessageSummary::displaySubject`).
namespace ReaderHeader {

// The sender's name, else the address; "Unknown sender" without a sender.
QString senderName(const std::optional<MailAddress> &from);
// The address shown after the name: present only when the sender carries a display name at
// all (an empty one included), so a bare address is never shown twice.
std::optional<QString> senderAddress(const std::optional<MailAddress> &from);
// "to " and up to six short names ("me" for any configured account), then " and N more".
QString recipientsLine(const MessageSummary &message, const QList<Account> &accounts);
// Weekday, day, month, hour and minute in the locale's own order and clock.
QString date(const QDateTime &date, const QLocale &locale, const QTimeZone &zone = QTimeZone::systemTimeZone());
// The account tag is shown only when the store holds two or more accounts and the message's
// account is among them.
bool showsAccountTag(const MessageSummary &message, const QList<Account> &accounts);

} // namespace ReaderHeader

} // namespace solvane
