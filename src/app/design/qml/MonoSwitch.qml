import QtQuick
import QtQuick.Templates as T
import Solvane.Design

// The on/off switch: a 30 × 18 track with a 14 point knob that springs to the other edge.
// Built on the Switch template, whose own accessible role (a check box) is what the
// accessibility bridge reports: a role set from QML on a control is replaced by the control's
// own once a screen reader connects. `isOn` is the owner's: the template's own flip of
// `checked` is undone into a binding on it again.
T.Switch {
    id: control
    property bool isOn: false
    property string label
    // Drawn into an image: the knob rests where it belongs, with no slide under way.
    property bool rendering: false
    signal toggled(bool isOn)

    implicitWidth: 30
    implicitHeight: 18
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    checked: isOn
    text: label
    opacity: ControlRules.pressedOpacity(down)
    Behavior on opacity { NumberAnimation { duration: Motion.pressDuration; easing: Motion.pressEasing } }
    onClicked: {
        isOn = !isOn
        checked = Qt.binding(() => isOn)
        toggled(isOn)
    }
    Accessible.name: label
    // The template's checked state is what a screen reader reads as the switch's state; the
    // bridge gives a check box no text value, so "On" or "Off" goes with it as the description.
    Accessible.description: ControlRules.switchValue(isOn)

    indicator: null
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
            // From the frame's fixed width, not the laid-out one: that is zero until the first
            // layout, and the knob of a switch that starts on would slide in from outside.
            x: control.isOn ? control.implicitWidth - width - 2 : 2
            color: control.isOn ? Appearance.colors.inverseInk(1) : Appearance.colors.ink(0.9)
            Behavior on x { enabled: !control.rendering; NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
            Behavior on color { enabled: !control.rendering; ColorAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        }
    }
}
