import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.App
import Solvane.Design
import Solvane.Mailbox

// The sync status line and the thin line under it.
Column {
    id: footer
    required property AppModel model
    spacing: 8
    SidebarFooterStatus { id: status; model: footer.model }
    Basic.Label {
        width: parent.width
        text: status.text
        font: Typeface.font(12.5, Font.Medium)
        color: status.danger ? Appearance.colors.danger : Appearance.colors.ink(0.42)
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Item {
        id: line
        width: parent.width
        height: 3
        Accessible.role: Accessible.ProgressBar
        Accessible.name: status.text
        Rectangle { anchors.fill: parent; radius: 1.5; color: Appearance.colors.ink(0.10) }
        Rectangle {
            height: parent.height
            radius: 1.5
            width: parent.width * Math.max(0, Math.min(1, status.lineValue))
            color: Appearance.colors.ink(0.75)
            Behavior on width { NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        }
    }
}
