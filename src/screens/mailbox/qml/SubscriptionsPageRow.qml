import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Solvane.Design
import Solvane.Mailbox

// One sender: initials, name and opened count, the opened bar, and the unsubscribe state with
// its actions at the right.
Rectangle {
    id: row
    required property int index
    required property string email
    required property string label
    required property string senderName
    required property string openedLine
    required property real rate
    required property string barLabel
    required property string trailing
    required property string trailingText
    required property bool dimmed
    required property bool hasArchivePart
    required property string archivePart
    required property string archiveText
    required property bool archiving
    required property string unsubscribeHelp
    required property string archiveHelp
    required property var menu
    required property string pillTitle
    required property string accessibleName
    required property SubscriptionsPageState page

    implicitHeight: content.implicitHeight + 20
    radius: 14
    color: Appearance.colors.ink(hover.hovered ? 0.08 : 0.05)
    Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
    Accessible.role: Accessible.ListItem
    Accessible.name: accessibleName

    HoverHandler { id: hover }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    RowLayout {
        id: content
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                  leftMargin: 12; rightMargin: 10 }
        spacing: 14
        Initials { size: 34; name: row.senderName; email: row.email }
        Column {
            Layout.preferredWidth: 200
            Layout.maximumWidth: 200
            spacing: 2
            Basic.Label {
                width: 200
                text: row.label
                font: Typeface.emphasis
                color: Appearance.colors.ink(row.dimmed ? 0.55 : 0.92)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Basic.Label {
                text: row.openedLine
                font: Typeface.captionDigits
                color: Appearance.colors.ink(0.45)
            }
        }
        SubscriptionsPageBar {
            id: bar
            Layout.fillWidth: true
            Layout.preferredHeight: 6
            rate: row.rate
            label: row.barLabel
            fill: row.page.barFill(row.rate, width)
            opacity: row.dimmed ? 0.4 : 1
            Behavior on opacity { NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        }
        RowLayout {
            Layout.minimumWidth: 128
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            spacing: row.trailing === "working" ? 8 : 10
            Basic.Label {
                visible: row.trailing !== "unsubscribe"
                Layout.maximumWidth: row.trailing === "failed" ? 220 : -1
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                text: row.trailingText
                font: Typeface.caption
                color: row.trailing === "failed" ? Appearance.colors.danger
                                                 : Appearance.colors.ink(row.trailing === "noLink" ? 0.38 : 0.5)
                wrapMode: row.trailing === "failed" ? Text.Wrap : Text.NoWrap
                maximumLineCount: row.trailing === "failed" ? 2 : 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignRight
                leftPadding: row.trailing === "done" ? 18 : 0
                SymbolIcon {
                    visible: row.trailing === "done"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: SidebarLook.icon("checkmark")
                    symbolSize: 12
                    color: Appearance.colors.ink(0.5)
                }
                BusyIndicator {
                    visible: row.trailing === "working"
                    running: visible
                    anchors { right: parent.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                }
            }
            PillButton {
                visible: row.pillTitle !== ""
                text: row.pillTitle
                pillHeight: 28
                kind: hover.hovered ? "primary" : "secondary"
                onClicked: row.page.unsubscribe(row.index)
                HelpTip { text: row.unsubscribeHelp; shown: parent.hovered }
            }
            PillButton {
                visible: row.hasArchivePart && row.archivePart === "button"
                text: row.archiving ? "     " + row.archiveText : row.archiveText
                pillHeight: 28
                kind: "secondary"
                enabled: !row.archiving
                onClicked: row.page.archiveAll(row.index)
                HelpTip { text: row.archiveHelp; shown: parent.hovered }
                BusyIndicator {
                    visible: row.archiving
                    running: visible
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Basic.Label {
                visible: row.hasArchivePart && row.archivePart !== "button"
                text: row.archiveText
                font: Typeface.caption
                color: Appearance.colors.ink(0.5)
            }
        }
    }

    Basic.Menu {
        id: menu
        Repeater {
            model: row.menu
            Basic.MenuItem {
                required property int index
                required property string modelData
                text: modelData
                onTriggered: index === 0 ? row.page.archiveAll(row.index) : row.page.openUnsubscribePage(row.index)
            }
        }
    }

    // A small spinner of the mini size, drawn with the ink.
    component BusyIndicator: Basic.BusyIndicator {
        implicitWidth: 14
        implicitHeight: 14
        padding: 0
    }
}
