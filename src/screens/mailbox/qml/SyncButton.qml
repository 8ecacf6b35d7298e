import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// Check for new mail; a small spinner in its place while any account syncs.
Item {
    id: root
    property bool syncing: false
    signal refresh()

    implicitWidth: 30
    implicitHeight: 30

    Basic.BusyIndicator {
        anchors.centerIn: parent
        visible: root.syncing
        running: root.syncing
        width: 16
        height: 16
        Accessible.name: ListTexts.checkingForMail
        HoverHandler { id: spinnerHover }
        HelpTip { text: ListTexts.checkingForMail; shown: spinnerHover.hovered }
    }
    IconButton {
        anchors.fill: parent
        visible: !root.syncing
        symbol: ListTexts.icon("arrow.clockwise")
        label: ListTexts.checkForMail
        size: 30
        symbolSize: 13
        tint: Appearance.colors.ink(0.62)
        onColor: Appearance.colors.ink(1)
        onClicked: root.refresh()
    }
}
