/*
 * Paints the notch outline over the whole item. A setter that really changes a value emits
 * shapeChanged, which schedules a repaint, so an animation only has to write the properties.
 */
#include "alerts/NotchShapeItem.h"

#include "alerts/NotchShape.h"

#include <QPainter>

namespace solvane {

NotchShapeItem::NotchShapeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The lambda is needed because update() has a defaulted rectangle parameter, which a direct
    // connection to the argument-free signal cannot fill in.
    connect(this, &NotchShapeItem::shapeChanged, this, [this] { update(); });
}

void NotchShapeItem::setEar(double value)
{
    if (earField == value)
        return;
    earField = value;
    Q_EMIT shapeChanged();
}

void NotchShapeItem::setBottomRadius(double value)
{
    if (radiusField == value)
        return;
    radiusField = value;
    Q_EMIT shapeChanged();
}

void NotchShapeItem::setColor(const QColor &value)
{
    if (colorField == value)
        return;
    colorField = value;
    Q_EMIT shapeChanged();
}

void NotchShapeItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // The path is rebuilt at each paint from the current size, so nothing cached can go stale.
    painter->fillPath(NotchShape{earField, radiusField}.path(QRectF(0, 0, width(), height())),
                      colorField);
}

} // namespace solvane
