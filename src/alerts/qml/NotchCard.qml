import QtQuick
import QtQuick.Controls

// The open card: sender, inbox, subject, then the code with its copy button or the snippet
// with the message's actions.
Column {
    id: card
    required property var model
    required property var controller

    spacing: 10
    leftPadding: 18
    rightPadding: 18
    topPadding: 10
    bottomPadding: 14

    Item {
        id: header
        width: card.width - 36
        height: Math.max(avatar.height, texts.implicitHeight)
        Accessible.role: Accessible.Button
        Accessible.name: card.model.sender + ", " + card.model.subject
        Accessible.onPressAction: card.controller.open(card.model.alertID)
        TapHandler { onTapped: card.controller.open(card.model.alertID) }

        NotchAvatar { id: avatar; model: card.model }
        Column {
            id: texts
            anchors.left: avatar.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            spacing: 2
            Item {
                width: parent.width
                height: senderLabel.implicitHeight
                Label {
                    id: senderLabel
                    anchors.left: parent.left
                    width: Math.min(implicitWidth, parent.width - inboxLabel.implicitWidth - 4)
                    text: card.model.sender
                    elide: Text.ElideRight
                    font.pointSize: 13.5 * 0.75 // 13.5 logical pixels at 96 dpi
                    font.weight: Font.DemiBold
                    color: "white"
                }
                Label {
                    id: inboxLabel
                    anchors.right: parent.right
                    anchors.baseline: senderLabel.baseline
                    width: Math.min(implicitWidth, parent.width - 4)
                    text: card.model.inboxLine
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.45)
                }
            }
            Label {
                width: parent.width
                text: card.model.subject
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pointSize: 12.5 * 0.75
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.86)
            }
            Label {
                visible: !card.model.hasCode
                width: parent.width
                text: card.model.snippet
                Accessible.name: text
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                font.pointSize: 11.5 * 0.75
                color: Qt.rgba(1, 1, 1, 0.5)
            }
        }
    }

    Item {
        visible: card.model.hasCode
        width: card.width - 36
        height: Math.max(codeLabel.implicitHeight, copyButton.implicitHeight)
        Label {
            id: codeLabel
            anchors.verticalCenter: parent.verticalCenter
            text: card.model.displayCode
            font.pixelSize: 26
            font.weight: Font.DemiBold
            color: "white"
        }
        NotchButton {
            id: copyButton
            objectName: "copyButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            title: card.model.copyTitle
            symbol: card.model.copySymbol
            prominent: card.model.copyProminent
            onClicked: card.controller.copy(card.model.rawCode)
        }
    }

    Row {
        visible: !card.model.hasCode
        spacing: 6
        NotchButton {
            title: qsTr("Open")
            prominent: true
            onClicked: card.controller.open(card.model.alertID)
        }
        NotchButton {
            visible: card.model.canArchive
            title: qsTr("Archive")
            onClicked: card.controller.archive(card.model.alertID)
        }
        NotchButton {
            title: qsTr("Mark as Read")
            onClicked: card.controller.markRead(card.model.alertID)
        }
    }
}
