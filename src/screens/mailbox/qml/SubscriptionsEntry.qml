import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// The card on the Promotions tab that leads to the subscriptions page.
PressableButton {
    id: card
    property string caption
    signal opened()

    implicitHeight: content.implicitHeight + 18
    text: ListTexts.cleanUpSubscriptions
    Accessible.name: caption ? ListTexts.cleanUpSubscriptions + ", " + caption : ListTexts.cleanUpSubscriptions
    onClicked: opened()

    background: Rectangle {
        radius: 14
        color: Appearance.colors.ink(card.hovered ? 0.08 : 0.05)
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
    }
    contentItem: Item {
        Row {
            id: content
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Rectangle {
                width: 30
                height: 30
                radius: 9
                color: Appearance.colors.ink(0.08)
                anchors.verticalCenter: parent.verticalCenter
                SymbolIcon {
                    anchors.centerIn: parent
                    name: ListTexts.icon("newspaper")
                    symbolSize: 13
                    color: Appearance.colors.ink(0.75)
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Basic.Label {
                    text: ListTexts.cleanUpSubscriptions
                    font: Typeface.label
                    color: Appearance.colors.ink(0.92)
                    Accessible.ignored: true
                }
                Basic.Label {
                    text: card.caption
                    font: Typeface.caption
                    color: Appearance.colors.ink(0.48)
                    Accessible.ignored: true
                }
            }
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: ListTexts.icon("chevron.right")
            symbolSize: 11
            color: Appearance.colors.ink(0.4)
        }
    }
}
