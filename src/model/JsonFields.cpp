#include "model/JsonFields.h"

#include <cmath>

namespace solvane::json {
namespace {

// QDateTime's range is far wider; years 1 to 9999 cover every real date and the distant past.
constexpr double earliestSeconds = -62135596800.0; // 0001-01-01T00:00:00Z
constexpr double latestSeconds = 253402300799.0;   // 9999-12-31T23:59:59Z

} // namespace

bool readString(const QJsonObject &o, QLatin1StringView key, QString &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool readBool(const QJsonObject &o, QLatin1StringView key, bool &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

bool readInteger(const QJsonObject &o, QLatin1StringView key, qint64 min, qint64 max, qint64 &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < double(min) || d > double(max))
        return false;
    out = qint64(d);
    return true;
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // fromString is lenient (braces, garbage gives the null UUID): insist on the exact form.
    if (id.toString(QUuid::WithoutBraces) != text.toLower())
        return std::nullopt;
    return id;
}

bool readUuid(const QJsonObject &o, QLatin1StringView key, QUuid &out)
{
    QString text;
    if (!readString(o, key, text))
        return false;
    const auto id = uuidFromText(text);
    if (!id)
        return false;
    out = *id;
    return true;
}

bool readDate(const QJsonObject &o, QLatin1StringView key, QDateTime &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return false;
    const double seconds = v.toDouble();
    if (!std::isfinite(seconds) || seconds < earliestSeconds || seconds > latestSeconds)
        return false;
    out = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
    return true;
}

bool readArray(const QJsonObject &o, QLatin1StringView key, QJsonArray &out)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return false;
    out = v.toArray();
    return true;
}

bool readOptionalString(const QJsonObject &o, QLatin1StringView key, std::optional<QString> &out)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull()) {
        out.reset();
        return true;
    }
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool readOptionalBool(const QJsonObject &o, QLatin1StringView key, std::optional<bool> &out)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull()) {
        out.reset();
        return true;
    }
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonValue dateValue(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace solvane::json
