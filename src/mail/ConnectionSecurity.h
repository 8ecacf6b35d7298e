#pragma once

#include <QString>

#include <optional>

namespace solvane {

// How a server is reached: TLS from the first byte, or a plain connection upgraded with
// STARTTLS. Only SMTP consults it; IMAP always uses TLS from the first byte.
enum class ConnectionSecurity { tls, startTLS };

inline QString rawValue(ConnectionSecurity security)
{
    return security == ConnectionSecurity::tls ? QStringLiteral("tls") : QStringLiteral("startTLS");
}

inline std::optional<ConnectionSecurity> connectionSecurityFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("tls"))
        return ConnectionSecurity::tls;
    if (raw == QLatin1String("startTLS"))
        return ConnectionSecurity::startTLS;
    return std::nullopt;
}

} // namespace solvane
