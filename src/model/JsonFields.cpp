/*
 * Holds the parts of the JSON readers and writers that need no template. A read by key looks the
 * member up and hands the value to the template of the same name, which checks the type and leaves
 * ranges and UUID form to the helpers here. Decoders that walk an object's members instead turn
 * each name into a table position with memberIndex, passing the same hint along from call to call.
 */
#include "model/JsonFields.h"

#include "mail/HexDigit.h"

#include <algorithm>
#include <cmath>

namespace solvane::json {
namespace {

// QDateTime's range is far wider; years 1 to 9999 cover every real date and the distant past.
constexpr double earliestSeconds = -62135596800.0; // 0001-01-01T00:00:00Z
constexpr double latestSeconds = 253402300799.0;   // 9999-12-31T23:59:59Z

} // namespace

namespace detail {

bool wholeInRange(double d, qint64 min, qint64 max)
{
    // NaN and infinities fail first; 3.0 equals its floor and passes, 3.5 does not.
    return std::isfinite(d) && d == std::floor(d) && d >= double(min) && d <= double(max);
}

std::optional<QDateTime> dateFromSeconds(double seconds)
{
    // The range is checked before rounding, because llround has no defined result for a value that
    // does not fit. The largest accepted value is about 2.5e14 milliseconds, well within qint64.
    if (!std::isfinite(seconds) || seconds < earliestSeconds || seconds > latestSeconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

} // namespace detail

// A missing key yields an undefined value, which fails the type check in the required readers but
// counts as unset in the optional ones.
bool readString(const QJsonObject &o, QLatin1StringView key, QString &out)
{
    return readString(o.value(key), out);
}

bool readBool(const QJsonObject &o, QLatin1StringView key, bool &out)
{
    return readBool(o.value(key), out);
}

bool readInteger(const QJsonObject &o, QLatin1StringView key, qint64 min, qint64 max, qint64 &out)
{
    return readInteger(o.value(key), min, max, out);
}

std::optional<QUuid> uuidFromText(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    uchar bytes[16];
    int n = 0;
    // Dashes are passed one at a time and digits in pairs. Every group has an even number of
    // digits, so a pair never straddles a dash and i + 1 stays within the 36 characters.
    for (qsizetype i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != u'-')
                return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexDigitValue(text[i].unicode());
        const int low = hexDigitValue(text[i + 1].unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[n++] = uchar(high << 4 | low);
        i += 2;
    }
    return QUuid(uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3],
                 ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8],
                 bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

bool readUuid(const QJsonObject &o, QLatin1StringView key, QUuid &out)
{
    return readUuid(o.value(key), out);
}

bool readDate(const QJsonObject &o, QLatin1StringView key, QDateTime &out)
{
    return readDate(o.value(key), out);
}

bool readArray(const QJsonObject &o, QLatin1StringView key, QJsonArray &out)
{
    return readArray(o.value(key), out);
}

bool readOptionalString(const QJsonObject &o, QLatin1StringView key, std::optional<QString> &out)
{
    return readOptionalString(o.value(key), out);
}

bool readOptionalBool(const QJsonObject &o, QLatin1StringView key, std::optional<bool> &out)
{
    return readOptionalBool(o.value(key), out);
}

namespace {

// The search of both `memberIndex` forms; `matches(i)` compares the name with names[i].
template <typename Matches>
qsizetype findMember(qsizetype count, qsizetype &hint, Matches matches)
{
    // Each name is tried once, wrapping at the end. After a match at 0 the hint is 1, so the next
    // search begins with names[1]; a miss leaves the hint alone.
    for (qsizetype tried = 0, i = hint < count ? hint : 0; tried < count; ++tried) {
        if (matches(size_t(i))) {
            hint = i + 1;
            return i;
        }
        if (++i == count)
            i = 0;
    }
    return -1;
}

} // namespace

qsizetype memberIndex(QStringView name, std::span<const QLatin1StringView> names, qsizetype &hint)
{
    return findMember(qsizetype(names.size()), hint, [&](size_t i) {
        // Sizes are compared first, since std::equal would otherwise read past a shorter table
        // name. The cast to uchar keeps Latin-1 bytes above 0x7F from turning negative.
        return names[i].size() == name.size()
            && std::equal(name.begin(), name.end(), names[i].begin(),
                          [](QChar a, char b) { return a.unicode() == uchar(b); });
    });
}

qsizetype memberIndex(QByteArrayView name, std::span<const QLatin1StringView> names, qsizetype &hint)
{
    return findMember(qsizetype(names.size()), hint, [&](size_t i) {
        return QByteArrayView(names[i].data(), names[i].size()) == name;
    });
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonValue dateValue(const QDateTime &date)
{
    // Dividing as a double keeps the fraction: 1500 ms becomes 1.5.
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace solvane::json
