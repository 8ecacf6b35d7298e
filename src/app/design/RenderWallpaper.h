#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// The backdrop drawn in place of the desktop when the window is drawn into an image: a deep
// blue-grey with three soft colour blobs, so the tint above it reads as it does over a desktop.
class RenderWallpaper : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    // A circle filled from its colour (at 90 %) at the centre to clear at its edge.
    struct Blob {
        QColor color;
        QPointF centre;
        double radius = 0;
    };
    static QColor base();
    // In drawing order, for an area of the given size; centres may lie outside it.
    static QList<Blob> blobs(QSizeF size);

    explicit RenderWallpaper(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};

} // namespace solvane
