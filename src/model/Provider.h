#pragma once

#include "model/ServerSettings.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace solvane {

// One of the twelve mail-service presets built into the program. Presets are never stored:
// an account keeps only the identifier.
struct Provider {
    // In the order used wherever accounts or provider groups are listed.
    enum class ID { gmail, icloud, outlook, yahoo, zoho, fastmail, gmx, onet, wp, interia, o2, other };

    struct Mark {
        enum class Kind { glyph, monogram, symbol };
        Kind kind = Kind::symbol;
        QString text; // image asset name, one to four characters, or a symbol name
        bool operator==(const Mark &) const = default;
    };

    struct RegionalHosts {
        QString imap;
        QString smtp;
        bool operator==(const RegionalHosts &) const = default;
    };

    struct Servers {
        ServerSettings imap;
        ServerSettings smtp;
        bool operator==(const Servers &) const = default;
    };

    ID id = ID::other;
    QString name;
    Mark mark;
    QStringList domains; // lower case
    ServerSettings imap;
    ServerSettings smtp;
    bool savesSentMail = false;
    std::optional<QUrl> appPasswordURL;
    QString hint;
    bool comingSoon = false;
    bool triesLocalPart = false;
    QMap<QString, RegionalHosts> regionalServers; // lower-case domain → hosts

    // The twelve presets in ID order; built once, thread-safe.
    static const QList<Provider> &all();
    // The row of `id`; `other` when none (which cannot happen for a valid identifier).
    static const Provider &preset(ID id);
    // The first preset owning the address's domain (last "@" piece, lower-cased), or none.
    static std::optional<Provider> detect(const QString &email);
    // The servers for an address: a regional mailbox gets its hosts with the row's ports.
    Servers servers(const QString &email) const;

    // Presets are identified by their id alone.
    bool operator==(const Provider &other) const { return id == other.id; }
};

QString rawValue(Provider::ID id);
// Exact, case-sensitive: "Gmail" is no identifier.
std::optional<Provider::ID> providerIDFromRaw(const QString &raw);
const QList<Provider::ID> &allProviderIDs();

inline size_t qHash(Provider::ID id, size_t seed = 0) noexcept
{
    return ::qHash(rawValue(id), seed);
}
inline size_t qHash(const Provider &provider, size_t seed = 0) noexcept
{
    return qHash(provider.id, seed);
}

// The domain of an address as presets see it; empty when the address has no piece at all.
QString addressDomain(const QString &email);

} // namespace solvane
