/*
 * Converts a server endpoint to and from JSON and hashes it for use as a key.
 */
#include "model/ServerSettings.h"

#include "model/JsonFields.h"

namespace solvane {

QJsonObject ServerSettings::toJson() const
{
    return {{QLatin1String("host"), host},
            {QLatin1String("port"), port},
            {QLatin1String("security"), rawValue(security)}};
}

std::optional<ServerSettings> ServerSettings::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // Filled step by step but returned only after every check has passed, so a caller gets a
    // complete endpoint or nothing.
    ServerSettings s;
    QString security;
    if (!json::readString(o, QLatin1String("host"), s.host)
        || !json::readInteger(o, QLatin1String("port"), 1, 65535, s.port)
        || !json::readString(o, QLatin1String("security"), security))
        return std::nullopt;
    const auto parsed = connectionSecurityFromRawValue(security);
    if (!parsed)
        return std::nullopt;
    s.security = *parsed;
    return s;
}

size_t qHash(const ServerSettings &settings, size_t seed) noexcept
{
    // Covers the same three fields as operator==, so equal settings hash alike; a new field
    // belongs in both.
    return qHashMulti(seed, settings.host, settings.port, rawValue(settings.security));
}

} // namespace solvane
