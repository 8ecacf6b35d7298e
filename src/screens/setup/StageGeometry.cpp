/*
 * Pure functions of their arguments, with no state between calls, so views may call them in any
 * order; only markTileSource looks outside, at the resources linked into the program.
 */
#include "screens/setup/StageGeometry.h"

#include <QFile>

#include <algorithm>

namespace solvane {

QSizeF StageGeometry::upToOffered(std::optional<double> width, std::optional<double> height,
                                const std::function<QSizeF(std::optional<double>)> &measure)
{
    if (!measure)
        return {0, 0};
    // Offered 300 by 200 with a subview measuring 280 by 260, the result is 300 by 200; with no
    // height offered, 300 by 260.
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

QString StageGeometry::stepMarksName(int current)
{
    // Steps count from 0, so the first reads "Step 1 of 3".
    return QStringLiteral("Step %1 of %2").arg(current + 1).arg(dotCount);
}

double StageGeometry::dotWidth(int index, int current)
{
    return index == current ? 20 : 6;
}

double StageGeometry::dotOpacity(int index, int current)
{
    return index == current ? 0.95 : 0.4;
}

QString StageGeometry::roundedRectPath(double width, double height, double radius)
{
    // Half of each side caps the radius, so facing arcs never overlap: 100 by 40 with radius 30
    // gets 20. A negative radius gives 0.
    const double r = std::max(0.0, std::min({radius, width / 2, height / 2}));
    return QStringLiteral("M %1 0 H %2 A %3 %3 0 0 1 %4 %3 V %5 A %3 %3 0 0 1 %2 %6 H %1 "
                          "A %3 %3 0 0 1 0 %5 V %3 A %3 %3 0 0 1 %1 0 Z")
        .arg(r).arg(width - r).arg(r).arg(width).arg(height - r).arg(height);
}

QUrl StageGeometry::markTileSource()
{
    static const QString path = QStringLiteral(":/Solvane/Mailbox/ProviderMarkTile.qml");
    // QFile wants the ":/" form, a QML URL the same path as "qrc:/".
    return QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl();
}

double StageGeometry::markOffset(bool floating)
{
    return floating ? -5 : 4;
}

} // namespace solvane
