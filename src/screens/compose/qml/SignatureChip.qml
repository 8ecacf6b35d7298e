import QtQuick
import QtQuick.Templates as T
import Solvane.Design

// One chip of a group: selected chips sit on the border colour.
T.AbstractButton {
    id: chip
    property bool selected: false
    property real leadingPadding: 14
    property real trailingPadding: 14
    property color dotColour: "transparent"
    property bool showsDot: false
    implicitHeight: 28
    implicitWidth: content.implicitWidth + leadingPadding + trailingPadding
    Accessible.name: text
    Accessible.role: Accessible.Button
    Accessible.checked: selected
    background: Rectangle {
        radius: 8
        color: chip.selected ? Appearance.colors.border : "transparent"
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
    }
    contentItem: Item {
        Row {
            id: content
            x: chip.leadingPadding
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7
            Rectangle {
                visible: chip.showsDot
                width: 16; height: 16; radius: 8
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    anchors.centerIn: parent
                    width: 8; height: 8; radius: 4
                    color: chip.dotColour
                }
            }
            Text {
                text: chip.text
                font: Typeface.label
                color: Appearance.colors.ink(chip.selected ? 0.95 : 0.5)
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
            }
        }
    }
}
