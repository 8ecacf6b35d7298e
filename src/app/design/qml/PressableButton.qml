import QtQuick
import QtQuick.Templates as T
import Solvane.Design

// The plain button every self-drawing control is made of: its content dims while pressed.
T.AbstractButton {
    id: control
    property bool hovering: hovered
    hoverEnabled: true
    padding: 0
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    Accessible.role: Accessible.Button
    opacity: ControlRules.pressedOpacity(down)
    Behavior on opacity { NumberAnimation { duration: Motion.pressDuration; easing: Motion.pressEasing } }
}
