import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// One smart-inbox tab: its name (or symbol when compact) and its unread mark.
PressableButton {
    id: control
    property var tab
    property bool compact: false
    readonly property bool selected: tab.isSelected

    implicitHeight: 30
    implicitWidth: label.implicitWidth + (compact ? 20 : 18)
    text: tab.accessibleName
    Accessible.name: tab.accessibleName
    Accessible.selected: selected
    Accessible.selectable: true

    background: Rectangle {
        radius: 9
        color: control.selected ? Appearance.colors.ink(0.11)
                                : (control.hovered ? Appearance.colors.ink(0.05) : "transparent")
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
    }
    contentItem: Item {
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 5
            SymbolIcon {
                visible: control.compact
                anchors.verticalCenter: parent.verticalCenter
                name: ListTexts.icon(control.tab.symbol)
                symbolSize: 12
                color: Appearance.colors.ink(0.55)
            }
            Basic.Label {
                visible: !control.compact
                anchors.verticalCenter: parent.verticalCenter
                text: control.tab.name
                font: Typeface.font(12.5, control.selected ? Font.DemiBold : Font.Medium)
                color: Appearance.colors.ink(control.selected ? 0.97 : 0.55)
                Accessible.ignored: true
            }
            Basic.Label {
                visible: control.tab.countMark === "number"
                anchors.verticalCenter: parent.verticalCenter
                text: control.tab.count
                font: Typeface.font(11.5, Font.DemiBold)
                color: Appearance.colors.ink(control.selected ? 0.55 : 0.38)
                Accessible.ignored: true
            }
            Rectangle {
                visible: control.tab.countMark === "dot"
                anchors.verticalCenter: parent.verticalCenter
                width: 5
                height: 5
                radius: 2.5
                color: Appearance.colors.ink(control.selected ? 0.55 : 0.4)
            }
        }
    }
    HelpTip { text: control.tab.tooltip; shown: control.hovered }
}
