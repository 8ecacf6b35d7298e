import QtQuick
import Solvane.App
import Solvane.Design
import Solvane.Compose

// The hand-signature editor over the dimmed window; a click on the backdrop cancels.
Item {
    id: overlay
    property AppModel model
    property string accountID
    property bool rendering: false

    Rectangle {
        anchors.fill: parent
        color: Appearance.colors.scrim
        MouseArea { anchors.fill: parent; onClicked: card.editor.cancel() }
    }

    HandSignatureCard {
        id: card
        anchors.centerIn: parent
        width: 560
        model: overlay.model
        accountID: overlay.accountID
        rendering: overlay.rendering
        opacity: 0
        scale: 0.98
        Component.onCompleted: { opacity = 1; scale = 1 }
        Behavior on opacity { NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        Behavior on scale { NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
    }
}
