import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// A section's title, with a plus button when the section can be added to.
Item {
    id: header
    property string title
    property bool canAdd: false
    property string addLabel
    signal add()
    implicitHeight: 30
    Text {
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        text: header.title
        font: Typeface.font(12.5, Font.DemiBold)
        color: Appearance.colors.ink(0.42)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    IconButton {
        anchors { right: parent.right; rightMargin: 2; verticalCenter: parent.verticalCenter }
        visible: header.canAdd
        symbol: SidebarLook.icon("plus")
        label: header.addLabel
        size: 24
        symbolSize: 12
        tint: Appearance.colors.ink(0.62)
        onColor: Appearance.colors.ink(1)
        onClicked: header.add()
        HelpTip { text: parent.label; shown: parent.hovered }
    }
}
