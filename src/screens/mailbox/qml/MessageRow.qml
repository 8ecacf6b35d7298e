import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Solvane.Design
import Solvane.Mailbox

// One message of the list: unread dot, sender, marks and date, subject, preview, code pill
// and account tag. A click selects it; a secondary click opens its context menu.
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
    required property bool selected
    property var menuEntries: () => []
    signal select(string key)
    signal menuCommand(string command, string code, string category)

    implicitHeight: card.implicitHeight
    Accessible.role: Accessible.ListItem
    Accessible.name: sender + ", " + subject + ", " + dateText
    Accessible.selected: selected
    Accessible.selectable: true

    Rectangle {
        id: card
        x: 10
        width: parent.width - 20
        implicitHeight: content.implicitHeight + 20
        radius: 14
        color: row.selected ? Colors.rowSelected
                            : (hover.hovered ? Colors.rowHover : "transparent")
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }

        RowLayout {
            id: content
            x: 6
            y: 10
            width: parent.width - 18
            spacing: 8
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 6
                implicitWidth: 6
                implicitHeight: 6
                radius: 3
                color: Colors.ink(row.unread ? 0.95 : 0)
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 3
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Basic.Label {
                        Layout.fillWidth: true
                        Layout.rightMargin: 6
                        Layout.alignment: Qt.AlignBaseline
                        text: row.sender
                        font: row.unread ? Typeface.rowSenderUnread : Typeface.rowSender
                        color: Colors.ink(row.unread ? 0.97 : 0.74)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }
                    SymbolIcon {
                        visible: row.flagged
                        name: ListTexts.icon("star.fill")
                        symbolSize: 9.5
                        color: Colors.star
                    }
                    SymbolIcon {
                        visible: row.hasAttachments
                        name: ListTexts.icon("paperclip")
                        symbolSize: 10
                        color: Colors.ink(0.42)
                    }
                    Basic.Label {
                        Layout.alignment: Qt.AlignBaseline
                        text: row.dateText
                        font: Typeface.captionDigits
                        color: Colors.ink(row.unread ? 0.6 : 0.4)
                        Accessible.ignored: true
                    }
                }
                Basic.Label {
                    Layout.fillWidth: true
                    text: row.subject
                    font: Typeface.rowSubject
                    color: Colors.ink(row.unread ? 0.88 : 0.62)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Basic.Label {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        text: row.preview
                        font: Typeface.rowSnippet
                        color: Colors.ink(0.42)
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: 2
                        Accessible.ignored: true
                    }
                    CodePill {
                        visible: row.code.length > 0
                        Layout.alignment: Qt.AlignTop
                        text: row.displayCode
                        onClicked: row.menuCommand("copyCode", row.code, "")
                    }
                    AccountLabel {
                        visible: row.accountLabel.length > 0
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        text: row.accountLabel
                    }
                }
            }
        }

        HoverHandler { id: hover }
        TapHandler {
            acceptedButtons: Qt.LeftButton
            onSingleTapped: row.select(row.key)
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: menu.open(row.menuEntries())
        }
    }

    RowMenu {
        id: menu
        onCommand: (command, code, category) => row.menuCommand(command, code, category)
    }
}
