#pragma once

#include <QPainterPath>
#include <QRectF>

namespace solvane {

// The outline of the notch: the top edge runs the full width, the top corners flare outward
// in concave ears, the bottom corners are rounded. Every state of the alert, from the resting
// notch to the open card, is this one shape, so the view animates between states by animating
// the two parameters.
struct NotchShape {
    double ear = 0;
    double bottomRadius = 0;

    // The closed outline in `rect` (y grows downward). Negative parameters count as 0; the ear
    // is kept to a quarter of the width and half the height, the radius to half the body.
    QPainterPath path(const QRectF &rect) const;
};

} // namespace solvane
