import QtQuick
import QtQuick.Templates as T
import Solvane.Design

// A capsule button of a fixed height whose width follows its title.
T.AbstractButton {
    id: control
    property string kind: "secondary"
    property real pillHeight: 32
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    implicitHeight: pillHeight
    implicitWidth: label.implicitWidth + 2 * PillButtonStyle.horizontalPadding(pillHeight)
    Accessible.name: text
    Accessible.role: Accessible.Button

    opacity: PillButtonStyle.opacity(enabled, down)
    scale: PillButtonStyle.scale(down, Motion.reduceMotion)
    Behavior on opacity { NumberAnimation { duration: Motion.pressDuration; easing: Motion.pressEasing } }
    Behavior on scale { NumberAnimation { duration: Motion.pressDuration; easing: Motion.pressEasing } }

    background: Rectangle {
        radius: height / 2
        color: Appearance.colors.ink(PillButtonStyle.fillOpacity(control.kind, control.hovered))
        border.width: 1
        border.color: Appearance.colors.ink(PillButtonStyle.strokeOpacity(control.kind, control.hovered))
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
        Behavior on border.color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
    }
    contentItem: Text {
        id: label
        text: control.text
        font: Typeface.label
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: PillButtonStyle.inverseText(control.kind)
               ? Appearance.colors.inverseInk(PillButtonStyle.textOpacity(control.kind))
               : Appearance.colors.ink(PillButtonStyle.textOpacity(control.kind))
        Accessible.ignored: true
    }
}
