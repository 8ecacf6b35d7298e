#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace solvane {

// The geometry rules of the onboarding's stage: how the add step's card is measured, where the
// route card's envelope sits, how the step dots and the welcome mark are drawn.
class StageGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int dotCount READ dots CONSTANT)

public:
    using QObject::QObject;

    // The one-subview layout that never grows past the height it is offered: the subview is
    // measured at the offered width with no height limit; the result is the offered width (or
    // the subview's when none is offered) by the smaller of the offered height and the
    // subview's (the subview's when none is offered).
    static QSizeF upToOffered(std::optional<double> width, std::optional<double> height,
                              const std::function<QSizeF(std::optional<double>)> &measure);
    // The same for a view that knows the subview's height at the given width.
    Q_INVOKABLE static double upToOfferedHeight(double offeredHeight, double subviewHeight);

    // How far right of the track's start the envelope's leading edge sits on a track `width`
    // wide: at the end while travelling, 42 % along in a still picture, else at the start.
    Q_INVOKABLE static double travelOffset(bool travel, bool rendering, double width);
    // Whether the repeating animations run at all.
    Q_INVOKABLE static bool animates(bool reduceMotion, bool rendering);

    // What a screen reader says of the dots.
    Q_INVOKABLE static QString stepMarksName(int current);
    Q_INVOKABLE static double dotWidth(int index, int current);
    Q_INVOKABLE static double dotOpacity(int index, int current);
    static constexpr int dotCount = 3;
    static int dots() { return dotCount; }

    // An SVG path of a rectangle with rounded corners, for shapes that fill it with gradients.
    Q_INVOKABLE static QString roundedRectPath(double width, double height, double radius);

    // The mailbox screens' service tile when that module is linked in; empty otherwise.
    Q_INVOKABLE static QUrl markTileSource();

    // The welcome mark rests 4 below its place and floats up to 5 above it.
    Q_INVOKABLE static double markOffset(bool floating);
};

} // namespace solvane
