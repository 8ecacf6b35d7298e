import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.App
import Solvane.Design
import Solvane.Mailbox

// The window's left column: New Message, the page rows, the "Inboxes" section with the
// services and accounts, and, at the bottom, Settings and the sync status. Without accounts
// only the "Inboxes" header and a selected "Add Inbox" row.
Item {
    id: sidebar
    required property AppModel model
    property bool rendering: false

    SidebarState { id: sidebarState; model: sidebar.model }

    Column {
        visible: !sidebarState.hasAccounts
        anchors { left: parent.left; right: parent.right; top: parent.top
                  topMargin: 50 + 8; leftMargin: 10; rightMargin: 10 }
        spacing: 2
        SidebarSectionHeader {
            width: parent.width
            title: sidebarState.inboxesTitle
            addLabel: sidebarState.addInboxHelp
        }
        SidebarRow {
            width: parent.width
            title: sidebarState.addInboxTitle
            selected: true
            quiet: true
            symbol: "plus"
            symbolQuiet: false
        }
    }

    AdaptiveScroll {
        id: scroll
        visible: sidebarState.hasAccounts
        rendering: sidebar.rendering
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 50
                  bottom: bottomBlock.top }
        Column {
            x: 10
            width: scroll.availableWidth - 20
            spacing: 2
            bottomPadding: 12
            SidebarNewMessageRow {
                width: parent.width
                text: sidebarState.newMessageTitle
                shortcut: sidebarState.newMessageShortcut
                onClicked: sidebarState.newMessage()
            }
            Item { width: 1; height: 14 - 2 }
            Repeater {
                model: sidebarState.pageRows
                SidebarRow {
                    required property var modelData
                    width: parent.width
                    title: modelData.title
                    symbol: modelData.symbol
                    trailingKind: modelData.trailingKind
                    trailingText: modelData.trailingText
                    selected: modelData.selected
                    onClicked: sidebarState.showPage(modelData.page)
                }
            }
            Item { width: 1; height: 22 - 2 }
            SidebarSectionHeader {
                width: parent.width
                title: sidebarState.inboxesTitle
                canAdd: true
                addLabel: sidebarState.addInboxHelp
                onAdd: sidebarState.addInbox()
            }
            Repeater {
                model: sidebarState.groups
                ProviderGroupRow { sidebar: sidebarState }
            }
            SidebarRow {
                width: parent.width
                title: sidebarState.addInboxTitle
                selected: sidebarState.addInboxSelected
                quiet: true
                symbol: "plus"
                symbolQuiet: sidebarState.addInboxIconQuiet
                onClicked: sidebarState.addInbox()
            }
        }
    }

    Column {
        id: bottomBlock
        visible: sidebarState.hasAccounts
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom
                  leftMargin: 10; rightMargin: 10; bottomMargin: 16 }
        spacing: 2
        SidebarRow {
            width: parent.width
            title: sidebarState.settingsTitle
            trailingKind: "shortcut"
            trailingText: sidebarState.settingsShortcut
            symbol: "gearshape"
            selected: sidebarState.settingsSelected
            onClicked: sidebarState.openSettings()
        }
        Item { width: 1; height: 14 - 2 }
        SidebarFooter {
            x: 10
            width: parent.width - 20
            model: sidebar.model
        }
    }
}
