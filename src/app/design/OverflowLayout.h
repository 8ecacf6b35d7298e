#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace solvane {

// The frame a scroll area becomes while it is drawn into an image: its first child laid out at
// the top-leading corner, free to run past the frame along the axis (the parent clips it) and
// given the frame's size across it. Further children are neither measured nor placed.
class OverflowLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Qt::Orientation axis READ axis WRITE setAxis NOTIFY axisChanged)

public:
    // A size offered to a view; a missing side is unlimited (or, offered to the layout, not given).
    struct Proposal {
        std::optional<double> width;
        std::optional<double> height;
    };
    // What a view answers when it is offered a size.
    using Measure = std::function<QSizeF(const Proposal &)>;

    // The layout's own size for a proposal; zero with no subviews.
    static QSizeF sizeThatFits(Qt::Orientation axis, const Proposal &proposal, const QList<Measure> &subviews);
    // Where the first subview goes inside bounds, and the size it is offered there.
    static std::optional<QRectF> placement(Qt::Orientation axis, const QRectF &bounds, const QList<Measure> &subviews);

    explicit OverflowLayout(QQuickItem *parent = nullptr);

    Qt::Orientation axis() const { return layoutAxis; }
    void setAxis(Qt::Orientation axis);

Q_SIGNALS:
    void axisChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    QQuickItem *firstChild() const;
    // The first child, offered a size: the offered sides are set on it, the others it chooses.
    QSizeF measure(QQuickItem *child, const Proposal &proposal) const;
    void watch(QQuickItem *child);

    Qt::Orientation layoutAxis = Qt::Vertical;
    QPointer<QQuickItem> watched;
    bool laying = false;
};

} // namespace solvane
