/*
 * Builds the notch outline as one closed path, clockwise from the top left corner, after limiting
 * both parameters to what the rectangle can hold.
 */
#include "alerts/NotchShape.h"

#include <algorithm>

namespace solvane {

QPainterPath NotchShape::path(const QRectF &rect) const
{
    // The control-point factor with which a cubic curve approximates a quarter circle.
    constexpr double k = 0.5523;
    const double minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    const double w = rect.width(), h = rect.height();
    // Ear and radius each take at most half the height, so the straight sides never run backwards,
    // even at the 0.5 high minimum. For 416 by 152 with ear 8 and radius 26, both stay as given
    // and the body spans 8 to 408.
    const double e = std::min({std::max(ear, 0.0), w * 0.25, h * 0.5});
    const double L = minX + e, R = maxX - e;
    const double r = std::min({std::max(bottomRadius, 0.0), (R - L) * 0.5, h * 0.5});

    QPainterPath p;
    p.moveTo(minX, minY);
    p.lineTo(maxX, minY);
    if (e > 0)
        p.cubicTo(maxX - k * e, minY, R, minY + e - k * e, R, minY + e);
    p.lineTo(R, maxY - r);
    p.cubicTo(R, maxY - r + k * r, R - r + k * r, maxY, R - r, maxY);
    p.lineTo(L + r, maxY);
    p.cubicTo(L + r - k * r, maxY, L, maxY - r + k * r, L, maxY - r);
    if (e > 0) {
        p.lineTo(L, minY + e);
        p.cubicTo(L, minY + e - k * e, minX + k * e, minY, minX, minY);
    } else {
        p.lineTo(L, minY);
    }
    p.closeSubpath();
    return p;
}

} // namespace solvane
