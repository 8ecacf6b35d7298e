#include "screens/mailbox/ReaderHeader.h"

#include <QSet>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>

namespace solvane::ReaderHeader {

QString senderName(const std::optional<MailAddress> &from)
{
    if (!from)
        return QStringLiteral("Unknown sender");
    return from->name && !from->name->isEmpty() ? *from->name : from->email;
}

std::optional<QString> senderAddress(const std::optional<MailAddress> &from)
{
    if (!from || !from->name)
        return std::nullopt;
    return from->email;
}

QString recipientsLine(const MessageSummary &message, const QList<Account> &accounts)
{
    constexpr qsizetype shown = 6;
    QSet<QString> own;
    for (const Account &account : accounts)
        own.insert(account.email.toLower());
    QStringList names;
    for (const QList<MailAddress> *list : {&message.to, &message.cc}) {
        for (const MailAddress &recipient : *list)
            names.append(own.contains(recipient.email.toLower()) ? QStringLiteral("me")
                                                                 : recipient.shortName());
    }
    if (names.isEmpty())
        return QString();
    QString line = QStringLiteral("to ") + names.mid(0, shown).join(QStringLiteral(", "));
    if (names.size() > shown)
        line += QStringLiteral(" and ") + QString::number(names.size() - shown) + QStringLiteral(" more");
    return line;
}

QString date(const QDateTime &date, const QLocale &locale, const QTimeZone &zone)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toUtf8().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status))
        return QString();
    const icu::UnicodeString pattern = generator->getBestPattern(u"EEEdMMMjmm", status);
    icu::SimpleDateFormat format(pattern, icuLocale, status);
    if (U_FAILURE(status))
        return QString();
    const QByteArray zoneID = zone.id();
    format.adoptTimeZone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(zoneID.constData(), zoneID.size()))));
    icu::UnicodeString out;
    format.format(UDate(date.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

bool showsAccountTag(const MessageSummary &message, const QList<Account> &accounts)
{
    return accounts.size() >= 2
        && std::any_of(accounts.begin(), accounts.end(),
                       [&](const Account &account) { return account.id == message.accountID; });
}

} // namespace solvane::ReaderHeader
