import QtQuick
import Solvane.Design

// The on/off switch: a 30 × 18 track with a 14 point knob that springs to the other edge.
PressableButton {
    id: control
    property bool isOn: false
    property string label
    // Drawn into an image: the knob rests where it belongs, with no slide under way.
    property bool rendering: false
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
            color: Appearance.colors.ink(control.isOn ? 1 : 0.16)
            Behavior on color { enabled: !control.rendering; ColorAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        }
        Rectangle {
            width: 14; height: 14; radius: 7
            y: 2
            x: control.isOn ? parent.width - width - 2 : 2
            color: control.isOn ? Appearance.colors.inverseInk(1) : Appearance.colors.ink(0.9)
            Behavior on x { enabled: !control.rendering; NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
            Behavior on color { enabled: !control.rendering; ColorAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        }
    }
}
