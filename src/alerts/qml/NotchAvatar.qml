import QtQuick
import QtQuick.Controls
import Solvane.Mailbox

// The sender's initials on a faint disc, with the receiving provider's badge at its lower right.
Item {
    id: avatar
    required property var model
    width: 38
    height: 38

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, 0.14)
    }
    Label {
        anchors.centerIn: parent
        text: avatar.model.initials
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Qt.rgba(1, 1, 1, 0.92)
    }
    Rectangle {
        objectName: "providerBadge"
        visible: avatar.model.showsProviderBadge
        width: 17
        height: 17
        radius: width / 2
        x: parent.width - width + 3
        y: parent.height - height + 3
        color: Qt.rgba(0.2, 0.2, 0.2, 1)
        border.color: "black"
        border.width: 1.5
        Accessible.role: Accessible.Graphic
        Accessible.name: avatar.model.providerName
        // The same mark the sidebar draws for the inbox's service.
        ProviderMark {
            anchors.centerIn: parent
            provider: avatar.model.provider
            size: 9
            tint: Qt.rgba(1, 1, 1, 0.9)
        }
    }
}
