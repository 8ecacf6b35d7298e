/*
 * Declares the painted item through which QML draws the notch outline. QML knows it as NotchShape,
 * the name that in C++ belongs to the plain struct building the path.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQmlIntegration>

namespace solvane {

// The notch outline filled in one colour, for the notch view; its two parameters animate.
class NotchShapeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(NotchShape)
    Q_PROPERTY(double ear READ ear WRITE setEar NOTIFY shapeChanged)
    Q_PROPERTY(double bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)

public:
    explicit NotchShapeItem(QQuickItem *parent = nullptr);

    double ear() const { return earField; }
    double bottomRadius() const { return radiusField; }
    QColor color() const { return colorField; }
    // The setters ignore an equal value, so rewriting it causes no repaint.
    void setEar(double value);
    void setBottomRadius(double value);
    void setColor(const QColor &value);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    // Shared by all three properties: changing one makes bindings to the others re-evaluate too.
    void shapeChanged();

private:
    // With both parameters at 0 the outline is a plain rectangle.
    double earField = 0;
    double radiusField = 0;
    QColor colorField = Qt::black;
};

} // namespace solvane
