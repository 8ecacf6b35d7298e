import QtQuick
import Solvane.Design

// A square symbol button with a hover square, a tooltip and its label as accessible name.
PressableButton {
    id: control
    property string symbol
    property string label
    property real size: 28
    property real symbolSize: 14
    property color tint: Appearance.colors.ink(0.62)
    property bool isOn: false
    property color onColor: Appearance.colors.ink(1)

    implicitWidth: size
    implicitHeight: size
    text: label
    Accessible.name: label

    background: Rectangle {
        radius: 9
        color: control.hovered ? Appearance.colors.ink(0.08) : "transparent"
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            symbol: control.symbol
            symbolSize: control.symbolSize
            color: control.isOn ? control.onColor : (control.hovered ? Appearance.colors.ink(0.95) : control.tint)
        }
    }
    HelpTip { text: control.label; shown: control.hovered }
}
