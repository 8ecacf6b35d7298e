// The two renderers of HandSignature: drawn strokes and a typed name, both painted off screen
// at two pixels per point, cropped to the ink and encoded as PNG.
#include "mail/HandSignature.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <cmath>

namespace solvane {
namespace {

constexpr double pixelsPerPoint = 2;
// 72 dots per inch, so that a font's point size is one unit of the (unscaled) drawing space.
constexpr int dotsPerMeterAt72Dpi = 2835;
constexpr double systemFontSize = 32;

struct FontChoice {
    const char *family;
    double baseSize;
};

// Free script fonts from the distribution stand in for the handwriting faces each style names.
FontChoice fontChoice(HandSignature::Style style)
{
    switch (style) {
    case HandSignature::Style::flowing: return {"Dancing Script", 60};
    case HandSignature::Style::classic: return {"Z003", 42};
    case HandSignature::Style::casual: return {"Kristi", 34};
    case HandSignature::Style::brush: return {"Kaushan Script", 44};
    }
    return {"", systemFontSize};
}

// A transparent premultiplied RGBA bitmap in sRGB, or nothing when the size (in pixels, before
// rounding up) is not a number, below one pixel or beyond the renderer's bound.
std::optional<QImage> newBitmap(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    width = std::ceil(width);
    height = std::ceil(height);
    if (width < 1 || height < 1 || width > HandSignature::maxBitmapSide
        || height > HandSignature::maxBitmapSide
        || width * height > double(HandSignature::maxBitmapPixels))
        return std::nullopt;
    QImage image(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    image.setColorSpace(QColorSpace::SRgb);
    image.setDotsPerMeterX(dotsPerMeterAt72Dpi);
    image.setDotsPerMeterY(dotsPerMeterAt72Dpi);
    return image;
}

std::optional<HandSignature> finish(const QImage &drawn)
{
    const auto trimmed = trimmedToInk(drawn, HandSignature::trimPadding);
    if (!trimmed)
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !trimmed->save(&buffer, "PNG"))
        return std::nullopt;
    const QSizeF size = HandSignature::displaySize(trimmed->size());
    return HandSignature{png, size.width(), size.height()};
}

qsizetype characterCount(const QString &text, qsizetype stopAfter)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1 && count <= stopAfter)
        ++count;
    return count;
}

} // namespace

QPainterPath strokePath(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        path.quadTo(points[i], (points[i] + points[i + 1]) / 2);
    path.lineTo(points.last());
    return path;
}

void paintStrokes(QPainter &painter, const QList<HandSignature::Stroke> &strokes,
                  const QColor &colour, double lineWidth)
{
    for (const HandSignature::Stroke &stroke : strokes) {
        if (stroke.isEmpty())
            continue;
        if (stroke.size() == 1) {
            // A tap is a dot as wide as the line.
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(stroke.first(), lineWidth / 2, lineWidth / 2);
        } else {
            painter.setPen(QPen(colour, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(strokePath(stroke));
        }
    }
}

QFont signatureFont(const QString &family, double baseSize, double scale)
{
    QFont font;
    if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
        font = QFont(family);
        font.setPointSizeF(baseSize * scale);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSizeF(systemFontSize * scale);
    }
    return font;
}

QFont signatureFont(HandSignature::Style style, double scale)
{
    const FontChoice choice = fontChoice(style);
    return signatureFont(QString::fromLatin1(choice.family), choice.baseSize, scale);
}

std::optional<QImage> trimmedToInk(const QImage &image, int padding)
{
    const int X = image.width();
    const int Y = image.height();
    if (X <= 0 || Y <= 0)
        return std::nullopt;
    const QImage bitmap = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    int left = X, right = -1, top = Y, bottom = -1;
    for (int y = 0; y < Y; ++y) {
        const uchar *row = bitmap.constScanLine(y);
        for (int x = 0; x < X; ++x) {
            if (row[4 * x + 3] > 8) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return std::nullopt;
    const int x0 = std::max(left - padding, 0);
    const int x1 = std::min(right + padding + 1, X);
    const int y0 = std::max(top - padding, 0);
    const int y1 = std::min(bottom + padding + 1, Y);
    return image.copy(x0, y0, x1 - x0, y1 - y0);
}

std::optional<HandSignature> HandSignature::fromStrokes(const QList<Stroke> &strokes, Ink ink,
                                                        double lineWidth)
{
    bool any = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const Stroke &stroke : strokes) {
        for (const QPointF &p : stroke) {
            if (!any) {
                minX = maxX = p.x();
                minY = maxY = p.y();
                any = true;
            }
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    if (!any)
        return std::nullopt;
    const double w = maxX - minX;
    const double h = maxY - minY;
    // A tap or a tiny scribble is not a signature.
    if (!(std::max(w, h) >= 6))
        return std::nullopt;
    const double m = 2 * lineWidth;
    auto bitmap = newBitmap(pixelsPerPoint * (w + 4 * lineWidth),
                            pixelsPerPoint * (h + 4 * lineWidth));
    if (!bitmap)
        return std::nullopt;
    {
        QPainter painter(&*bitmap);
        if (!painter.isActive())
            return std::nullopt;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pixelsPerPoint, pixelsPerPoint);
        // The painter's y already grows downward like the view's, so the drawing keeps the
        // orientation the user saw with a plain translation; its box sits m inside each edge.
        painter.translate(m - minX, m - minY);
        paintStrokes(painter, strokes, inkColor(ink), lineWidth);
    }
    return finish(*bitmap);
}

std::optional<HandSignature> HandSignature::fromTypedName(const QString &typed, Style style,
                                                          Ink ink)
{
    const QString name = typed.trimmed();
    if (name.isEmpty() || characterCount(name, maxTypedNameLength) > maxTypedNameLength)
        return std::nullopt;
    const QFont font = signatureFont(style, 1);
    // Measure against a device of the same resolution as the bitmap (72 dpi: points).
    auto probe = newBitmap(1, 1);
    if (!probe)
        return std::nullopt;
    const QFontMetricsF metrics(font, &*probe);
    const double W = metrics.horizontalAdvance(name);
    const double H = metrics.height();
    const double inset = 0.6 * font.pointSizeF();
    const double canvasWidth = std::ceil(W + 2 * inset);
    const double canvasHeight = std::ceil(H + 2 * inset);
    auto bitmap = newBitmap(pixelsPerPoint * canvasWidth, pixelsPerPoint * canvasHeight);
    if (!bitmap)
        return std::nullopt;
    {
        QPainter painter(&*bitmap);
        if (!painter.isActive())
            return std::nullopt;
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(pixelsPerPoint, pixelsPerPoint);
        painter.setFont(font);
        painter.setPen(inkColor(ink));
        // The text's line box sits inset points above the bottom and right of the left edge;
        // the inset leaves room for the swashes script faces draw outside their advance.
        painter.drawText(QPointF(inset, canvasHeight - inset - metrics.descent()), name);
    }
    return finish(*bitmap);
}

} // namespace solvane
