#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace solvane {

// How a server is reached: TLS from the first byte, or a plain connection upgraded with
// STARTTLS after the greeting. Stored by its raw value, which is case-sensitive.
enum class ConnectionSecurity { tls, startTLS };

inline QString rawValue(ConnectionSecurity security)
{
    return security == ConnectionSecurity::tls ? QStringLiteral("tls")
                                               : QStringLiteral("startTLS");
}

inline std::optional<ConnectionSecurity> connectionSecurityFromRaw(const QString &raw)
{
    if (raw == QLatin1String("tls"))
        return ConnectionSecurity::tls;
    if (raw == QLatin1String("startTLS"))
        return ConnectionSecurity::startTLS;
    return std::nullopt;
}

inline size_t qHash(ConnectionSecurity security, size_t seed = 0) noexcept
{
    return ::qHash(rawValue(security), seed);
}

} // namespace solvane
