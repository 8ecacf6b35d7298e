/*
 * Fills the item with an opaque base colour, then paints soft blobs over it in list order. Their
 * geometry is recomputed from the current size at each paint, so the picture scales with the item.
 */
#include "app/design/RenderWallpaper.h"

#include <QPainter>
#include <QRadialGradient>

namespace solvane {

QColor RenderWallpaper::base()
{
    return QColor(0x17, 0x1A, 0x2E);
}

QList<RenderWallpaper::Blob> RenderWallpaper::blobs(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    // Radii follow the width alone; at 1000 by 600 the first blob is centred at (120, 600) with
    // radius 550, so its lower half falls below the area.
    return {
        {QColor(0xE2, 0x77, 0x4A), QPointF(0.12 * w, h), 0.55 * w},
        {QColor(0x7D, 0x55, 0xD8), QPointF(0.95 * w, 0.08 * h), 0.48 * w},
        {QColor(0x2F, 0x6A, 0xD6), QPointF(0.48 * w, -0.05 * h), 0.42 * w},
    };
}

RenderWallpaper::RenderWallpaper(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RenderWallpaper::paint(QPainter *painter)
{
    const QSizeF area = size();
    painter->fillRect(QRectF(QPointF(0, 0), area), base());
    painter->setPen(Qt::NoPen);
    for (const Blob &blob : blobs(area)) {
        if (blob.radius <= 0)
            continue;
        QRadialGradient gradient(blob.centre, blob.radius);
        QColor inner = blob.color;
        inner.setAlphaF(0.9f);
        QColor outer = blob.color;
        outer.setAlphaF(0);
        // The two stops differ only in alpha, so the blob ends without a visible rim.
        gradient.setColorAt(0, inner);
        gradient.setColorAt(1, outer);
        painter->setBrush(gradient);
        painter->drawEllipse(blob.centre, blob.radius, blob.radius);
    }
}

} // namespace solvane
