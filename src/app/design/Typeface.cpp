#include "app/design/Typeface.h"

namespace solvane {

QString Typeface::family()
{
    return QStringLiteral("Roboto");
}

QFont Typeface::font(double size, int weight)
{
    QFont f(family());
    // QFont takes fractional sizes only in points; at the 96 dpi Qt Quick lays out with, a
    // logical pixel is 0.75 pt, so 13.5 px stays 13.5 px instead of rounding to 13 or 14.
    f.setPointSizeF(size * 0.75);
    f.setWeight(QFont::Weight(weight));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace solvane
