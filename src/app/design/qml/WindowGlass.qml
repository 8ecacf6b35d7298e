import QtQuick
import Solvane.Design

// The window's background. No desktop shows through a window here, so the tint lies on an
// opaque fill of the same colour; drawn into an image, it lies on the drawn wallpaper instead.
Item {
    property bool rendering: false
    Rectangle {
        anchors.fill: parent
        visible: !parent.rendering
        color: Appearance.colors.windowBase
    }
    Loader {
        anchors.fill: parent
        active: parent.rendering
        sourceComponent: RenderWallpaper {}
    }
    Rectangle { anchors.fill: parent; color: Appearance.colors.windowTint }
}
