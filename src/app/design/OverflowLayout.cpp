#include "app/design/OverflowLayout.h"

namespace solvane {

QSizeF OverflowLayout::sizeThatFits(Qt::Orientation axis, const Proposal &proposal, const QList<Measure> &subviews)
{
    if (subviews.isEmpty())
        return {0, 0};
    if (axis == Qt::Horizontal) {
        const QSizeF content = subviews.first()(Proposal{std::nullopt, proposal.height});
        return {proposal.width.value_or(content.width()), content.height()};
    }
    const QSizeF content = subviews.first()(Proposal{proposal.width, std::nullopt});
    return {proposal.width.value_or(content.width()), proposal.height.value_or(content.height())};
}

std::optional<QRectF> OverflowLayout::placement(Qt::Orientation axis, const QRectF &bounds, const QList<Measure> &subviews)
{
    if (subviews.isEmpty())
        return std::nullopt;
    if (axis == Qt::Horizontal) {
        const QSizeF content = subviews.first()(Proposal{std::nullopt, bounds.height()});
        return QRectF(bounds.topLeft(), QSizeF(content.width(), bounds.height()));
    }
    const QSizeF content = subviews.first()(Proposal{bounds.width(), std::nullopt});
    return QRectF(bounds.topLeft(), QSizeF(bounds.width(), content.height()));
}

OverflowLayout::OverflowLayout(QQuickItem *parent) : QQuickItem(parent)
{
}

void OverflowLayout::setAxis(Qt::Orientation axis)
{
    if (axis == layoutAxis)
        return;
    layoutAxis = axis;
    Q_EMIT axisChanged();
    polish();
}

QQuickItem *OverflowLayout::firstChild() const
{
    const QList<QQuickItem *> children = childItems();
    return children.isEmpty() ? nullptr : children.first();
}

QSizeF OverflowLayout::measure(QQuickItem *child, const Proposal &proposal) const
{
    // An item answers a width with the height it then needs (a wrapping text, a column of
    // them), so the offered side is set before the other is read. Only a side that differs is
    // set, so a child already bound to the frame's width keeps its binding.
    if (proposal.width && !qFuzzyCompare(child->width(), *proposal.width))
        child->setWidth(*proposal.width);
    if (proposal.height && !qFuzzyCompare(child->height(), *proposal.height))
        child->setHeight(*proposal.height);
    // A child sized by its own bindings and with no implicit size answers with that size.
    const auto own = [](double implicit, double given) { return implicit > 0 ? implicit : given; };
    return {proposal.width ? child->width() : own(child->implicitWidth(), child->width()),
            proposal.height ? child->height() : own(child->implicitHeight(), child->height())};
}

void OverflowLayout::watch(QQuickItem *child)
{
    if (watched == child)
        return;
    if (watched)
        disconnect(watched, nullptr, this, nullptr);
    watched = child;
    if (!child)
        return;
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
}

void OverflowLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) {
        watch(firstChild());
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void OverflowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void OverflowLayout::updatePolish()
{
    if (laying)
        return;
    laying = true;
    QQuickItem *child = firstChild();
    QList<Measure> subviews;
    if (child)
        subviews << [this, child](const Proposal &proposal) { return measure(child, proposal); };
    // The size asked of the parent when it offers none; a parent that sizes the frame wins.
    const QSizeF ideal = sizeThatFits(layoutAxis, {}, subviews);
    setImplicitSize(ideal.width(), ideal.height());
    if (const auto place = placement(layoutAxis, QRectF(QPointF(0, 0), size()), subviews)) {
        child->setPosition(place->topLeft());
        if (!qFuzzyCompare(child->width(), place->width()))
            child->setWidth(place->width());
        if (!qFuzzyCompare(child->height(), place->height()))
            child->setHeight(place->height());
    }
    laying = false;
}

} // namespace solvane
