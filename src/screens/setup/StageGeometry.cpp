#include "screens/setup/StageGeometry.h"

#include <algorithm>

namespace solvane {

QSizeF StageGeometry::upToOffered(std::optional<double> width, std::optional<double> height,
                                const std::function<QSizeF(std::optional<double>)> &measure)
{
    if (!measure)
        return {0, 0};
    const QSizeF own = measure(width);
    return {width.value_or(own.width()), height ? std::min(*height, own.height()) : own.height()};
}

double StageGeometry::upToOfferedHeight(double offeredHeight, double subviewHeight)
{
    return std::min(offeredHeight, subviewHeight);
}

double StageGeometry::travelOffset(bool travel, bool rendering, double width)
{
    if (travel)
        return width - 30; // the envelope is 30 wide: its trailing edge meets the track's end
    return rendering ? 0.42 * width : 0;
}

bool StageGeometry::animates(bool reduceMotion, bool rendering)
{
    return !reduceMotion && !rendering;
}

double StageGeometry::dotWidth(int index, int current)
{
    return index == current ? 20 : 6;
}

double StageGeometry::dotOpacity(int index, int current)
{
    return index == current ? 0.95 : 0.4;
}

double StageGeometry::markOffset(bool floating)
{
    return floating ? -5 : 4;
}

} // namespace solvane
