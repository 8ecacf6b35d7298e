#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

class QPainter;

namespace solvane {

// An account's hand signature: a trimmed, transparent PNG (two pixels per point) and the size
// in points at which outgoing mail shows it. Made by the two renderers below, never edited.
struct HandSignature {
    enum class Ink { blue, black };
    enum class Style { flowing, classic, casual, brush };
    using Stroke = QList<QPointF>;

    QByteArray png;
    double width = 0;
    double height = 0;

    // Strokes in view coordinates (points, y grows downward). Nothing for a tap, a scribble
    // under 6 points both ways, or a drawing whose bitmap would exceed the size bound.
    static std::optional<HandSignature> fromStrokes(const QList<Stroke> &strokes, Ink ink,
                                                    double lineWidth);
    // A typed name set in the style's script font. Nothing for a blank name or a name longer
    // than maxTypedNameLength characters.
    static std::optional<HandSignature> fromTypedName(const QString &name, Style style, Ink ink);

    // PNG pixel size to display size: half, shrunk to fit 280 × 64, whole points.
    static QSizeF displaySize(QSize pixels);

    QJsonObject toJson() const;
    // Fails (nothing) without one of the three keys, on a wrong type or on bad base64.
    static std::optional<HandSignature> fromJson(const QJsonValue &value);

    friend bool operator==(const HandSignature &, const HandSignature &) = default;

    static constexpr double maxDisplayWidth = 280;
    static constexpr double maxDisplayHeight = 64;
    static constexpr int trimPadding = 8;
    // Bounds on what a renderer will allocate: a pasted essay must not ask for a huge bitmap.
    static constexpr int maxTypedNameLength = 100;
    // The area bound (16 MiB of RGBA) is what matters; the side bound keeps a long name legal.
    static constexpr int maxBitmapSide = 16384;
    static constexpr qint64 maxBitmapPixels = 4096 * 1024;
};

size_t qHash(const HandSignature &signature, size_t seed = 0);

inline constexpr std::array<HandSignature::Ink, 2> allInks{HandSignature::Ink::blue,
                                                           HandSignature::Ink::black};
inline constexpr std::array<HandSignature::Style, 4> allStyles{
    HandSignature::Style::flowing, HandSignature::Style::classic, HandSignature::Style::casual,
    HandSignature::Style::brush};

QString rawValue(HandSignature::Ink ink);
QString rawValue(HandSignature::Style style);
std::optional<HandSignature::Ink> inkFromRawValue(const QString &raw);
std::optional<HandSignature::Style> styleFromRawValue(const QString &raw);
QColor inkColor(HandSignature::Ink ink);

// The smooth path through a stroke's points that the editor's canvas draws as well.
QPainterPath strokePath(const QList<QPointF> &points);
// The strokes as both the stored image and the editor's canvas draw them: a one-point stroke
// is a dot of the line's width, longer ones the smooth path with round caps and joins.
void paintStrokes(QPainter &painter, const QList<HandSignature::Stroke> &strokes,
                  const QColor &colour, double lineWidth);
// The style's script font at base size × scale, or the system font at 32 × scale when the
// script font is not installed. Sizes are in points.
QFont signatureFont(HandSignature::Style style, double scale);
// The same rule for any family name: that family at baseSize × scale when installed.
QFont signatureFont(const QString &family, double baseSize, double scale);
// The image cropped to its ink (alpha above 8) plus padding pixels, never past its edges.
std::optional<QImage> trimmedToInk(const QImage &image, int padding);

} // namespace solvane
