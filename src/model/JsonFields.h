#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <span>

// Strict readers for the cache's JSON records: a wrong JSON type is a failure, never a
// default. Optional readers treat an absent key and JSON null alike, but fail on a value of the
// wrong type. Every reader returns false on failure and leaves `out` unchanged.
//
// Each reader exists in two forms: by key on an object, and on a value already in hand. The
// second serves decoders that walk an object's members once (see `memberIndex`) instead of
// looking up every key: a lookup is a binary search of string comparisons, which for records
// of two dozen keys costs more than the rest of decoding.
namespace solvane::json {

namespace detail {
// The whole-value and range checks shared by both forms; values are plain numbers here.
bool wholeInRange(double d, qint64 min, qint64 max);
std::optional<QDateTime> dateFromSeconds(double seconds);
} // namespace detail

// Only the canonical 8-4-4-4-12 hexadecimal form, either letter case: no braces, no other
// length, and nothing a lenient parser would quietly read as the null UUID.
std::optional<QUuid> uuidFromText(QStringView text);

// Value forms: V is QJsonValue or the QJsonValueConstRef an object iterator yields.
template <typename V>
bool readString(const V &v, QString &out)
{
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}
template <typename V>
bool readBool(const V &v, bool &out)
{
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}
// A JSON number holding a whole value within [min, max]; never wrapped or truncated.
template <typename V>
bool readInteger(const V &v, qint64 min, qint64 max, qint64 &out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!detail::wholeInRange(d, min, max))
        return false;
    out = qint64(d);
    return true;
}
template <typename V>
bool readDate(const V &v, QDateTime &out)
{
    if (!v.isDouble())
        return false;
    auto date = detail::dateFromSeconds(v.toDouble());
    if (!date)
        return false;
    out = std::move(*date);
    return true;
}
// The canonical 36-character UUID text (either letter case).
template <typename V>
bool readUuid(const V &v, QUuid &out)
{
    if (!v.isString())
        return false;
    const auto id = uuidFromText(v.toString());
    if (!id)
        return false;
    out = *id;
    return true;
}
template <typename V>
bool readArray(const V &v, QJsonArray &out)
{
    if (!v.isArray())
        return false;
    out = v.toArray();
    return true;
}
template <typename V>
bool readOptionalString(const V &v, std::optional<QString> &out)
{
    if (v.isUndefined() || v.isNull()) {
        out.reset();
        return true;
    }
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}
template <typename V>
bool readOptionalBool(const V &v, std::optional<bool> &out)
{
    if (v.isUndefined() || v.isNull()) {
        out.reset();
        return true;
    }
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

// Key forms.
bool readString(const QJsonObject &o, QLatin1StringView key, QString &out);
bool readBool(const QJsonObject &o, QLatin1StringView key, bool &out);
bool readInteger(const QJsonObject &o, QLatin1StringView key, qint64 min, qint64 max, qint64 &out);
// The canonical 36-character UUID text (either letter case).
bool readUuid(const QJsonObject &o, QLatin1StringView key, QUuid &out);
bool readDate(const QJsonObject &o, QLatin1StringView key, QDateTime &out);
bool readArray(const QJsonObject &o, QLatin1StringView key, QJsonArray &out);

bool readOptionalString(const QJsonObject &o, QLatin1StringView key, std::optional<QString> &out);
bool readOptionalBool(const QJsonObject &o, QLatin1StringView key, std::optional<bool> &out);

// The position of `name` in `names` (distinct names), or -1. For walking an object's members:
// a member whose name is not in the table is one the decoder ignores. The search starts at
// `hint` and leaves it just past the match: an object's members come in sorted order, so with
// `names` sorted the same way the next member is nearly always the next name tried.
qsizetype memberIndex(QStringView name, std::span<const QLatin1StringView> names, qsizetype &hint);
// The same for a name read from JSON text as UTF-8.
qsizetype memberIndex(QByteArrayView name, std::span<const QLatin1StringView> names, qsizetype &hint);

QString uuidText(const QUuid &id); // upper case, no braces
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
