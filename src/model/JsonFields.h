#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// Strict readers for the cache's JSON records: a wrong JSON type is a failure, never a
// default. Optional readers treat an absent key and JSON null alike, but fail on a value of the
// wrong type. Every reader returns false on failure and leaves `out` unchanged.
namespace solvane::json {

bool readString(const QJsonObject &o, QLatin1StringView key, QString &out);
bool readBool(const QJsonObject &o, QLatin1StringView key, bool &out);
// A JSON number holding a whole value within [min, max]; never wrapped or truncated.
bool readInteger(const QJsonObject &o, QLatin1StringView key, qint64 min, qint64 max, qint64 &out);
// The canonical 36-character UUID text (either letter case).
bool readUuid(const QJsonObject &o, QLatin1StringView key, QUuid &out);
bool readDate(const QJsonObject &o, QLatin1StringView key, QDateTime &out);
bool readArray(const QJsonObject &o, QLatin1StringView key, QJsonArray &out);

bool readOptionalString(const QJsonObject &o, QLatin1StringView key, std::optional<QString> &out);
bool readOptionalBool(const QJsonObject &o, QLatin1StringView key, std::optional<bool> &out);

QString uuidText(const QUuid &id); // upper case, no braces
std::optional<QUuid> uuidFromText(const QString &text);
// Seconds since 1970-01-01 UTC, fractions kept (to the millisecond QDateTime holds).
QJsonValue dateValue(const QDateTime &date);

inline void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<QString> &v)
{
    if (v)
        o.insert(key, *v);
}
inline void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<bool> &v)
{
    if (v)
        o.insert(key, *v);
}

} // namespace solvane::json
