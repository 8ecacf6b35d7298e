import QtQuick
import QtQuick.Controls
import Solvane.Design
import Solvane.Setup

// The stage's white capsule button; Return presses it while it is on screen.
AbstractButton {
    id: button
    required property string title
    implicitHeight: 46
    implicitWidth: row.implicitWidth + 48
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: title

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: button.visible && button.enabled
        onActivated: button.clicked()
    }

    SoftShadow {
        target: capsule
        color: StagePalette.cardShadow
        radius: 18
        offsetY: 8
    }
    background: Rectangle {
        id: capsule
        radius: height / 2
        color: "white"
    }
    contentItem: Item {
        opacity: button.pressed ? 0.6 : 1
        Behavior on opacity { NumberAnimation { duration: 100; easing.type: Easing.OutQuad } }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Label {
                text: button.title
                font.pixelSize: 15
                font.family: Typeface.family
                font.weight: Font.DemiBold
                color: StagePalette.ink
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: "\u2192"
                font.pixelSize: 12
                font.family: Typeface.family
                font.bold: true
                color: StagePalette.ink
                anchors.verticalCenter: parent.verticalCenter
                transform: Translate {
                    x: button.hovered ? 2 : 0
                    Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
                }
                Accessible.ignored: true
            }
        }
    }
}
