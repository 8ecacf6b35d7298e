import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// The heading of what only the mail servers found, with a spinner while they are asked.
Item {
    id: root
    property bool searching: false
    implicitHeight: row.implicitHeight + 22
    Row {
        id: row
        x: 22
        y: 18
        spacing: 8
        Basic.Label {
            anchors.verticalCenter: parent.verticalCenter
            text: ListTexts.serverSection
            font: ListTexts.sectionFont
            color: Appearance.colors.ink(0.42)
        }
        Basic.BusyIndicator {
            visible: root.searching
            running: root.searching
            width: 12
            height: 12
            anchors.verticalCenter: parent.verticalCenter
        }
        Basic.Label {
            visible: root.searching
            anchors.verticalCenter: parent.verticalCenter
            text: ListTexts.askingServers
            font: Typeface.caption
            color: Appearance.colors.ink(0.42)
        }
    }
}
