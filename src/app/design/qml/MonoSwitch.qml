import QtQuick
import Solvane.Design

// The on/off switch: a 30 × 18 track with a 14 point knob that springs to the other edge.
PressableButton {
    id: control
    property bool isOn: false
    property string label
    signal toggled(bool isOn)

    implicitWidth: 30
    implicitHeight: 18
    checkable: false
    onClicked: { isOn = !isOn; toggled(isOn) }
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: isOn
    Accessible.description: ControlRules.switchValue(isOn)

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Colors.ink(control.isOn ? 1 : 0.16)
            Behavior on color { ColorAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        }
        Rectangle {
            width: 14; height: 14; radius: 7
            y: 2
            x: control.isOn ? parent.width - width - 2 : 2
            color: control.isOn ? Colors.inverseInk(1) : Colors.ink(0.9)
            Behavior on x { NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
            Behavior on color { ColorAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        }
    }
}
