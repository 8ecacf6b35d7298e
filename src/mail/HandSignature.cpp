/*
 * Converts a finished signature between its forms: bitmap pixels to display size, value to JSON
 * and back, ink and style to stored names and ink to colour. The names written by rawValue are
 * also what the reverse lookups compare against, so changing one makes values stored under the old
 * name unreadable.
 */
#include "mail/HandSignature.h"

#include <QHash>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace solvane {

QSizeF HandSignature::displaySize(QSize pixels)
{
    const double w = pixels.width() / 2.0;
    const double h = pixels.height() / 2.0;
    // Starting at 1 means a small image is never enlarged. 1200 × 200 pixels give 600 × 100
    // points; the width asks for 280/600, the height for 64/100, and the smaller factor yields 280
    // × 47.
    double f = 1;
    if (w > 0)
        f = std::min(f, maxDisplayWidth / w);
    if (h > 0)
        f = std::min(f, maxDisplayHeight / h);
    // std::round rounds halves away from zero, as the display size wants.
    return QSizeF(std::round(w * f), std::round(h * f));
}

QJsonObject HandSignature::toJson() const
{
    return QJsonObject{{QStringLiteral("png"), QString::fromLatin1(png.toBase64())},
                       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height}};
}

std::optional<HandSignature> HandSignature::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue png = object.value(QStringLiteral("png"));
    const QJsonValue width = object.value(QStringLiteral("width"));
    const QJsonValue height = object.value(QStringLiteral("height"));
    if (!png.isString() || !width.isDouble() || !height.isDouble())
        return std::nullopt;
    // Without the abort option Qt skips illegal characters and would return altered bytes instead
    // of an error.
    auto decoded = QByteArray::fromBase64Encoding(png.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return HandSignature{*decoded, width.toDouble(), height.toDouble()};
}

size_t qHash(const HandSignature &signature, size_t seed)
{
    // Covers the same three fields as the defaulted ==, so equal signatures hash alike.
    return qHashMulti(seed, signature.png, signature.width, signature.height);
}

QString rawValue(HandSignature::Ink ink)
{
    switch (ink) {
    case HandSignature::Ink::blue: return QStringLiteral("blue");
    case HandSignature::Ink::black: return QStringLiteral("black");
    }
    return {};
}

QString rawValue(HandSignature::Style style)
{
    switch (style) {
    case HandSignature::Style::flowing: return QStringLiteral("flowing");
    case HandSignature::Style::classic: return QStringLiteral("classic");
    case HandSignature::Style::casual: return QStringLiteral("casual");
    case HandSignature::Style::brush: return QStringLiteral("brush");
    }
    return {};
}

std::optional<HandSignature::Ink> inkFromRawValue(const QString &raw)
{
    // A new ink must also join allInks, or its name is written but reads back as nothing.
    for (auto ink : allInks)
        if (rawValue(ink) == raw)
            return ink;
    return std::nullopt;
}

std::optional<HandSignature::Style> styleFromRawValue(const QString &raw)
{
    for (auto style : allStyles)
        if (rawValue(style) == raw)
            return style;
    return std::nullopt;
}

QColor inkColor(HandSignature::Ink ink)
{
    switch (ink) {
    case HandSignature::Ink::blue: return QColor::fromRgbF(0.12f, 0.25f, 0.66f, 1);
    case HandSignature::Ink::black: return QColor::fromRgbF(0.09f, 0.09f, 0.11f, 1);
    }
    return {};
}

} // namespace solvane
