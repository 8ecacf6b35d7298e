import QtQuick
import QtQuick.Controls
import Solvane.Alerts
import Solvane.Design

// The content of the notch panel: one black notch hanging from the top edge, sized to the
// model's state, with the open card or, on hover, the resting label inside.
Item {
    id: root
    required property var model
    required property var controller

    // Changes are animated with the spring the controller made them in.
    readonly property int springMs: root.model.springDuration
    readonly property bool animated: root.model.springDuration > 0

    Item {
        id: notch
        objectName: "notch"
        // The resting notch is a button that brings the program forward.
        Accessible.role: root.model.restingFlag ? Accessible.Button : Accessible.Pane
        Accessible.name: root.model.restingFlag ? qsTr("Solvane") : root.model.sender
        Accessible.onPressAction: if (root.model.restingFlag) root.controller.openApp()
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.model.frameWidth
        height: root.model.frameHeight
        Behavior on width { enabled: root.animated; NumberAnimation { duration: root.springMs; easing: root.model.springEasing } }
        Behavior on height { enabled: root.animated; NumberAnimation { duration: root.springMs; easing: root.model.springEasing } }

        NotchShape {
            anchors.fill: parent
            color: "black"
            ear: root.model.ear
            bottomRadius: root.model.bottomRadius
            Behavior on ear { enabled: root.animated; NumberAnimation { duration: root.springMs; easing: root.model.springEasing } }
            Behavior on bottomRadius { enabled: root.animated; NumberAnimation { duration: root.springMs; easing: root.model.springEasing } }
        }

        NotchCard {
            id: card
            objectName: "card"
            model: root.model
            controller: root.controller
            x: root.model.ear
            y: root.model.notchHeight
            width: 400
            transformOrigin: Item.Top
            opacity: root.model.showsCard ? 1 : 0
            scale: root.model.showsCard ? 1 : 0.96
            visible: opacity > 0 && root.model.hasAlert
            Behavior on opacity { enabled: root.animated; NumberAnimation { duration: root.springMs; easing: root.model.springEasing } }
            Behavior on scale { enabled: root.animated; NumberAnimation { duration: root.springMs; easing: root.model.springEasing } }
        }

        Row {
            id: restingLabel
            anchors.centerIn: parent
            spacing: 6
            opacity: root.model.restingFlag && root.model.hovering ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: "assets/envelope.fill.svg"
                sourceSize: Qt.size(11, 11)
                opacity: 0.72
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Solvane")
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.72)
            }
        }

        HoverHandler {
            onHoveredChanged: root.model.hovering = hovered
        }
        TapHandler {
            onTapped: if (root.model.restingFlag) root.controller.openApp()
        }
    }
}
