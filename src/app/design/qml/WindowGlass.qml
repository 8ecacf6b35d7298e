import QtQuick
import Solvane.Design

// The window's background. Nothing of the desktop can show through here, so the tint lies on
// an opaque fill of the same colour.
Rectangle {
    color: Appearance.colors.windowBase
    Rectangle { anchors.fill: parent; color: Appearance.colors.windowTint }
}
