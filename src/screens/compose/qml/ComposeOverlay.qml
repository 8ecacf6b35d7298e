import QtQuick
import Solvane.App
import Solvane.Design
import Solvane.Compose

// The compose card over the dimmed window; the backdrop swallows clicks without closing.
Item {
    id: overlay
    property AppModel model
    property string draftID
    property bool rendering: false

    Rectangle {
        anchors.fill: parent
        color: Appearance.colors.scrim
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }

    ComposeCardView {
        id: card
        anchors.centerIn: parent
        width: 700
        height: 580
        visible: overlay.model !== null && overlay.model.composing
        model: overlay.model
        rendering: overlay.rendering
        opacity: 0
        scale: 0.98
        Component.onCompleted: { opacity = 1; scale = 1 }
        Behavior on opacity { NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        Behavior on scale { NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
    }
}
