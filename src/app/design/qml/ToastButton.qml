import QtQuick
import QtQuick.Templates as T
import Solvane.Design

// The toast's one action: white text on a faint white capsule.
T.AbstractButton {
    id: control
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    implicitHeight: 28
    implicitWidth: label.implicitWidth + 24
    opacity: ControlRules.pressedOpacity(down)
    Behavior on opacity { NumberAnimation { duration: Motion.pressDuration; easing: Motion.pressEasing } }
    Accessible.name: text
    Accessible.role: Accessible.Button
    Accessible.description: ToastRules.buttonHelp(text)
    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(1, 1, 1, ToastRules.buttonFillOpacity(control.hovered))
    }
    contentItem: Text {
        id: label
        text: control.text
        font: Typeface.font(13, Font.DemiBold)
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    HelpTip { text: ToastRules.buttonHelp(control.text); shown: control.hovered }
}
