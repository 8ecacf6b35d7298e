#pragma once

#include <QList>
#include <QRectF>

#include <optional>

namespace solvane {

// What the notch alert reads of one screen, in top-left desktop coordinates.
struct NotchScreen {
    QRectF frame;
    QRectF visibleFrame;   // the frame less the panels' struts
    double topInset = 0;   // the camera housing's height; no screen here reports one
    std::optional<QRectF> topLeftArea;  // the strips left and right of a camera housing
    std::optional<QRectF> topRightArea;
};

struct NotchPlacement;

// Whether the screen has a camera housing in its top edge, and the notch's size: the housing's,
// or that of the notch the alert draws in its place.
struct NotchGeometry {
    bool hasNotch = false;
    double notchWidth = 180;
    double notchHeight = 24;

    bool operator==(const NotchGeometry &) const = default;

    // A screen with a camera housing wins over the main one; a drawn notch goes on the main
    // screen, else the first. Nothing for an empty list.
    static std::optional<NotchPlacement> current(const QList<NotchScreen> &screens,
                                            std::optional<int> mainScreen);
    // The same over the application's screens as they are now (the primary one is the main).
    static std::optional<NotchPlacement> current();
};

// The screen the alert drops from and its geometry.
struct NotchPlacement {
    int screen = 0;   // index into the list it was chosen from
    QRectF frame;
    NotchGeometry geometry;
};

} // namespace solvane
