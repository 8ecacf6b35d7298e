import QtQuick
import QtQuick.Templates as T
import Solvane.Design

// A button drawn as its text only, brightening under the pointer.
T.AbstractButton {
    id: control
    property font textFont: Typeface.label
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    opacity: ControlRules.pressedOpacity(down)
    Accessible.name: text
    Accessible.role: Accessible.Button
    contentItem: Text {
        id: label
        text: control.text
        font: control.textFont
        color: Appearance.colors.ink(ControlRules.quietTextOpacity(control.hovered))
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
        Accessible.ignored: true
    }
}
