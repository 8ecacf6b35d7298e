import QtQuick
import Solvane.Design

// A divider one device pixel thick.
Rectangle {
    property bool vertical: false
    readonly property real thickness: ControlRules.hairlineThickness(Screen.devicePixelRatio)
    implicitWidth: vertical ? thickness : 0
    implicitHeight: vertical ? 0 : thickness
    color: Appearance.colors.hairline
}
