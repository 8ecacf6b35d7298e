import QtQuick
import Solvane.Design
import Solvane.Mailbox

// One message of the list: unread dot, sender, marks and date, subject, preview, code pill
// and account tag. A click selects it; a secondary click opens its context menu. Built from
// plain texts and anchors: a list makes many of these while it scrolls. The row is one
// accessible element, so its texts are not exposed one by one.
Item {
    id: row
    required property int index
    required property string key
    required property string sender
    required property string subject
    required property string preview
    required property string dateText
    required property bool unread
    required property bool flagged
    required property bool hasAttachments
    required property string code
    required property string displayCode
    required property string accountLabel
    required property string accountProvider
    required property string accessibleName
    required property bool selected
    property var menuEntries: () => []
    signal select(string key)
    signal menuCommand(string command, string code, string category)

    implicitHeight: preview.y + Math.max(preview.height, trailing.height) + 20
    Accessible.role: Accessible.ListItem
    Accessible.name: row.accessibleName
    Accessible.selected: selected
    Accessible.selectable: true

    Rectangle {
        id: card
        x: 10
        width: parent.width - 20
        height: parent.height
        radius: 14
        color: row.selected ? Appearance.colors.rowSelected
                            : (hover.hovered ? Appearance.colors.rowHover : "transparent")
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }

        HoverHandler { id: hover }
        // One handler for both buttons: a list makes many rows while it scrolls.
        TapHandler {
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onSingleTapped: (point, button) => {
                if (button === Qt.RightButton)
                    row.openMenu()
                else
                    row.select(row.key)
            }
        }
    }

    Rectangle {
        x: 16
        y: 16
        width: 6
        height: 6
        radius: 3
        color: Appearance.colors.ink(row.unread ? 0.95 : 0)
    }

    Item {
        id: lines
        x: 30
        y: 10
        width: parent.width - 30 - 22

        Text {
            id: sender
            anchors.left: parent.left
            anchors.right: marks.left
            anchors.rightMargin: 6
            text: row.sender
            font: row.unread ? Typeface.rowSenderUnread : Typeface.rowSender
            color: Appearance.colors.ink(row.unread ? 0.97 : 0.74)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Row {
            id: marks
            anchors.right: parent.right
            anchors.verticalCenter: sender.verticalCenter
            spacing: 6
            // Marks, pill and tag are made only for the rows that show them.
            Loader {
                active: row.flagged
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: SymbolIcon {
                    name: ListTexts.icon("star.fill")
                    symbolSize: 9.5
                    color: Appearance.colors.star
                }
            }
            Loader {
                active: row.hasAttachments
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: SymbolIcon {
                    name: ListTexts.icon("paperclip")
                    symbolSize: 10
                    color: Appearance.colors.ink(0.42)
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.dateText
                font: Typeface.captionDigits
                color: Appearance.colors.ink(row.unread ? 0.6 : 0.4)
            }
        }
        Text {
            id: subject
            y: sender.height + 3
            width: parent.width
            text: row.subject
            font: Typeface.rowSubject
            color: Appearance.colors.ink(row.unread ? 0.88 : 0.62)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: preview
            y: subject.y + subject.height + 3
            width: parent.width - (trailing.width > 0 ? trailing.width + 8 : 0)
            text: row.preview
            font: Typeface.rowSnippet
            color: Appearance.colors.ink(0.42)
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }
        Row {
            id: trailing
            anchors.right: parent.right
            y: preview.y
            spacing: 8
            Loader {
                active: row.code.length > 0
                visible: active
                sourceComponent: CodePill {
                    text: row.displayCode
                    onClicked: row.menuCommand("copyCode", row.code, "")
                }
            }
            Loader {
                active: row.accountLabel.length > 0
                visible: active
                y: 1
                sourceComponent: AccountTag {
                    provider: row.accountProvider
                    text: row.accountLabel
                }
            }
        }
    }

    function openMenu() {
        menuLoader.active = true
        menuLoader.item.show(row.menuEntries())
    }
    Loader {
        id: menuLoader
        active: false
        sourceComponent: RowMenu {
            onCommand: (command, code, category) => row.menuCommand(command, code, category)
        }
    }
}
