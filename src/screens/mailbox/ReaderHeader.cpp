/*
 * Builds the texts of the reader's header from a message, the configured accounts and a locale.
 * The functions are independent of each other and keep no state, except that date reuses a
 * formatter cached for each thread.
 */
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
    // Both sides are lower-cased, so an account still counts as "me" when a sender wrote its
    // address in capitals.
    for (const Account &account : accounts)
        own.insert(account.email.toLower());
    QStringList names;
    // The To recipients come before the Cc ones, so they take the shown places first. Duplicates
    // are kept and counted.
    for (const QList<MailAddress> *list : {&message.to, &message.cc}) {
        for (const MailAddress &recipient : *list)
            names.append(own.contains(recipient.email.toLower()) ? QStringLiteral("me")
                                                                 : recipient.shortName());
    }
    if (names.isEmpty())
        return QString();
    QString line = QStringLiteral("to ") + names.mid(0, shown).join(QStringLiteral(", "));
    // Eight recipients give six names and " and 2 more"; exactly six give no suffix.
    if (names.size() > shown)
        line += QStringLiteral(" and ") + QString::number(names.size() - shown) + QStringLiteral(" more");
    return line;
}

namespace {

// The formatter of the last locale and zone asked for. Making one is most of the cost of a
// date (the pattern generator loads the locale's data: milliseconds), and every reader opened
// formats its message's date, several times as its header's bindings are evaluated.
icu::SimpleDateFormat *formatter(const QLocale &locale, const QTimeZone &zone)
{
    struct Cached
    {
        QString locale;
        QByteArray zone;
        std::unique_ptr<icu::SimpleDateFormat> format;
    };
    // One entry for each thread, so no lock is needed. The returned pointer belongs to the cache
    // and holds only until the same thread asks for another locale or zone.
    thread_local Cached cached;
    const QByteArray zoneID = zone.id();
    if (cached.format && cached.locale == locale.name() && cached.zone == zoneID)
        return cached.format.get();
    // Emptied first, so after a failure below the next call finds no formatter and tries again.
    cached.format.reset();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toUtf8().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status))
        return nullptr;
    // The skeleton names the wanted fields, not their order; "j" stands for the hour in the
    // locale's preferred 12 or 24 hour cycle. A failure here stays in status and is caught by the
    // check after the formatter is made.
    const icu::UnicodeString pattern = generator->getBestPattern(u"EEEdMMMjmm", status);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
    if (U_FAILURE(status))
        return nullptr;
    // The formatter takes ownership of the new zone object, so it isn't deleted here.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(zoneID.constData(), zoneID.size()))));
    cached = {locale.name(), zoneID, std::move(format)};
    return cached.format.get();
}

} // namespace

QString date(const QDateTime &date, const QLocale &locale, const QTimeZone &zone)
{
    icu::SimpleDateFormat *format = formatter(locale, zone);
    if (!format)
        return QString();
    icu::UnicodeString out;
    format->format(UDate(date.toMSecsSinceEpoch()), out);
    // Both libraries hold UTF-16, so the characters are copied as they are; the copy is needed
    // because the buffer goes away with the local string.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

bool showsAccountTag(const MessageSummary &message, const QList<Account> &accounts)
{
    return accounts.size() >= 2
        && std::any_of(accounts.begin(), accounts.end(),
                       [&](const Account &account) { return account.id == message.accountID; });
}

} // namespace solvane::ReaderHeader
