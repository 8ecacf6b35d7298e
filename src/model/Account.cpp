/*
 * Converts an account to and from its stored JSON, takes its address apart and hashes it. toJson
 * and fromJson must use the same keys and agree on which are optional, or an account that was
 * saved can no longer be read. Server settings and the hand signature convert themselves, and a
 * failure in one of them fails the whole account.
 */
#include "model/Account.h"

#include "model/JsonFields.h"

namespace solvane {

QString Account::localPart() const
{
    const QStringList pieces = email.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? email : pieces.first();
}

QString Account::domain() const
{
    return addressDomain(email);
}

QJsonObject Account::toJson() const
{
    QJsonObject o{{QLatin1String("id"), json::uuidText(id)},
                  {QLatin1String("email"), email},
                  {QLatin1String("senderName"), senderName},
                  {QLatin1String("provider"), rawValue(provider)},
                  {QLatin1String("username"), username},
                  {QLatin1String("imap"), imap.toJson()},
                  {QLatin1String("smtp"), smtp.toJson()},
                  {QLatin1String("savesSentMail"), savesSentMail}};
    json::putOptional(o, QLatin1String("nickname"), nickname);
    json::putOptional(o, QLatin1String("signature"), signature);
    // The key is written only when there is a signature; fromJson reads a missing key as none.
    if (handSignature)
        o.insert(QLatin1String("handSignature"), handSignature->toJson());
    return o;
}

std::optional<Account> Account::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Account a;
    QString provider;
    // The chain stops at the first field that fails. The half-filled account is a local and is
    // dropped, so callers get a complete account or none.
    if (!json::readUuid(o, QLatin1String("id"), a.id)
        || !json::readString(o, QLatin1String("email"), a.email)
        || !json::readString(o, QLatin1String("senderName"), a.senderName)
        || !json::readOptionalString(o, QLatin1String("nickname"), a.nickname)
        || !json::readString(o, QLatin1String("provider"), provider)
        || !json::readString(o, QLatin1String("username"), a.username)
        || !json::readBool(o, QLatin1String("savesSentMail"), a.savesSentMail)
        || !json::readOptionalString(o, QLatin1String("signature"), a.signature))
        return std::nullopt;
    const auto id = providerIDFromRaw(provider);
    const auto imap = ServerSettings::fromJson(o.value(QLatin1String("imap")));
    const auto smtp = ServerSettings::fromJson(o.value(QLatin1String("smtp")));
    // All three are tested before any is dereferenced below.
    if (!id || !imap || !smtp)
        return std::nullopt;
    a.provider = *id;
    a.imap = *imap;
    a.smtp = *smtp;
    const QJsonValue hand = o.value(QLatin1String("handSignature"));
    // Missing and null both mean no signature, but one that is present and unreadable rejects the
    // account instead of being silently lost.
    if (!hand.isUndefined() && !hand.isNull()) {
        a.handSignature = HandSignature::fromJson(hand);
        if (!a.handSignature)
            return std::nullopt;
    }
    return a;
}

// Mixes in each field the defaulted operator== compares; a field added to the struct should be
// added here too.
size_t qHash(const Account &a, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, a.id);
    seed = combine(seed, a.email);
    seed = combine(seed, a.senderName);
    seed = combine(seed, a.nickname.value_or(QString()));
    // Hashed separately so that an absent nickname and an empty one, which compare unequal, also
    // feed different values into the hash.
    seed = combine(seed, a.nickname.has_value());
    seed = combine(seed, a.provider);
    seed = combine(seed, a.username);
    seed = combine(seed, a.imap);
    seed = combine(seed, a.smtp);
    seed = combine(seed, a.savesSentMail);
    seed = combine(seed, a.signature.value_or(QString()));
    seed = combine(seed, a.signature.has_value());
    seed = combine(seed, a.handSignature ? qHash(*a.handSignature) : size_t(0));
    return seed;
}

} // namespace solvane
