import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design

// One toast: ring, message and button in a dark capsule, the same in light and dark.
Rectangle {
    id: capsule
    property string message
    property string actionTitle
    property bool hasAction: false
    property var countdownStart
    property var countdownEnd
    property bool rendering: false
    readonly property bool hasCountdown: countdownEnd !== undefined && countdownEnd !== null
    signal actionTriggered()

    implicitHeight: 38
    implicitWidth: row.implicitWidth + ToastRules.leadingPadding(hasCountdown) + ToastRules.trailingPadding(hasAction)
    radius: height / 2
    color: Qt.rgba(0, 0, 0, 0.88)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)

    Row {
        id: row
        x: ToastRules.leadingPadding(capsule.hasCountdown)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        CountdownRing {
            visible: capsule.hasCountdown
            anchors.verticalCenter: parent.verticalCenter
            start: capsule.hasCountdown ? capsule.countdownStart : new Date(NaN)
            end: capsule.hasCountdown ? capsule.countdownEnd : new Date(NaN)
            rendering: capsule.rendering
        }
        Basic.Label {
            anchors.verticalCenter: parent.verticalCenter
            text: capsule.message
            font: Typeface.font(13, Font.Medium)
            color: "white"
            wrapMode: Text.NoWrap
        }
        ToastButton {
            visible: ToastRules.showsButton(capsule.actionTitle, capsule.hasAction)
            anchors.verticalCenter: parent.verticalCenter
            text: capsule.actionTitle
            onClicked: capsule.actionTriggered()
        }
    }
}
