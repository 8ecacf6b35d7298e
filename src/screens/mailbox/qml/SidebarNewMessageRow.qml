import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// The "New Message" button at the top of the sidebar, with its menu shortcut shown.
PressableButton {
    id: row
    property string shortcut
    implicitHeight: 36
    background: Rectangle {
        radius: 10
        color: Appearance.colors.ink(row.hovered ? 0.14 : 0.09)
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
    }
    contentItem: Item {
        SymbolIcon {
            id: icon
            x: 8 + (22 - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            symbol: SidebarLook.icon("square.and.pencil")
            symbolSize: 15
            color: Appearance.colors.ink(0.95)
        }
        Basic.Label {
            anchors { left: parent.left; leftMargin: 40; verticalCenter: parent.verticalCenter }
            text: row.text
            font: Typeface.font(14, Font.DemiBold)
            color: Appearance.colors.ink(0.95)
            Accessible.ignored: true
        }
        Basic.Label {
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            text: row.shortcut
            font: Typeface.font(12, Font.Medium)
            color: Appearance.colors.ink(0.42)
            Accessible.ignored: true
        }
    }
}
