import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.App
import Solvane.Design
import Solvane.Mailbox

// The newsletter and list senders of the scope's inbox, least opened first, each with a way
// to leave the list and to archive all of its mail.
Item {
    id: page
    required property AppModel model
    property bool rendering: false

    SubscriptionsPageState { id: pageState; model: page.model }

    AdaptiveScroll {
        id: scroll
        anchors.fill: parent
        rendering: page.rendering
        Item {
            width: scroll.availableWidth
            implicitHeight: column.implicitHeight + 80
            Column {
                id: column
                y: 40
                width: Math.min(720, parent.width - 80)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 0
                QuietTextButton {
                    id: back
                    text: pageState.back
                    textFont: Typeface.label
                    leftPadding: 16
                    onClicked: pageState.goBack()
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: SidebarLook.icon("chevron.left")
                        symbolSize: 11
                        color: Appearance.colors.ink(0.6)
                    }
                }
                Item { width: 1; height: 14 }
                Text {
                    text: pageState.title
                    font: Typeface.pageTitle
                    color: Appearance.colors.ink(0.96)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Basic.Label {
                    topPadding: 4
                    width: parent.width
                    text: pageState.subtitle
                    font: Typeface.pageSubtitle
                    color: Appearance.colors.ink(0.5)
                    wrapMode: Text.Wrap
                }
                Column {
                    visible: pageState.hasSubscriptions
                    width: parent.width
                    topPadding: 24
                    spacing: 6
                    Repeater {
                        model: pageState
                        SubscriptionsPageRow { width: column.width; page: pageState }
                    }
                }
                Basic.Label {
                    visible: pageState.hasSubscriptions
                    topPadding: 18
                    width: parent.width
                    text: pageState.footnote
                    font: Typeface.caption
                    color: Appearance.colors.ink(0.38)
                    wrapMode: Text.Wrap
                }
                Column {
                    visible: !pageState.hasSubscriptions
                    width: parent.width
                    topPadding: 90
                    spacing: 10
                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        symbol: SidebarLook.icon("checkmark")
                        symbolSize: 22
                        color: Appearance.colors.ink(0.35)
                    }
                    Basic.Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: pageState.emptyText
                        font: Typeface.emphasis
                        color: Appearance.colors.ink(0.7)
                    }
                }
            }
        }
    }
}
