#pragma once

#include "mail/ConnectionSecurity.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace solvane {

// One server endpoint, inside an account or a provider preset.
struct ServerSettings {
    QString host; // empty in the "other" preset until the user types it
    qint64 port = 0;
    ConnectionSecurity security = ConnectionSecurity::tls;

    QJsonObject toJson() const;
    // Strict: all three keys; the port a whole number in 1…65535 (never cut to 16 bits).
    static std::optional<ServerSettings> fromJson(const QJsonValue &value);

    bool operator==(const ServerSettings &) const = default;
};

size_t qHash(const ServerSettings &settings, size_t seed = 0) noexcept;

} // namespace solvane
