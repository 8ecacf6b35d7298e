import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Solvane.Design
import Solvane.Mailbox

// The middle column of a mailbox page: header, smart-inbox tabs, search field, then the rows
// or the empty state. Everything it shows comes from its state.
Item {
    id: pane
    required property MessageListState listState
    property bool rendering: false

    implicitWidth: 372

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            Layout.topMargin: 34
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                Basic.Label {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBaseline
                    text: pane.listState.title
                    font: Typeface.pageTitle
                    color: Appearance.colors.ink(0.96)
                    elide: Text.ElideRight
                }
                SyncButton {
                    Layout.alignment: Qt.AlignVCenter
                    syncing: pane.listState.syncing
                    onRefresh: pane.listState.checkForMail()
                }
            }
            Basic.Label {
                Layout.fillWidth: true
                text: pane.listState.subtitle
                font: Typeface.pageSubtitle
                color: Appearance.colors.ink(0.5)
                elide: Text.ElideRight
            }
        }

        InboxTabs {
            visible: pane.listState.showsTabs
            Layout.fillWidth: true
            Layout.leftMargin: 13
            Layout.rightMargin: 13
            Layout.topMargin: 16
            tabs: pane.listState.tabs
            onChosen: category => pane.listState.chooseTab(category)
        }

        SearchField {
            id: search
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: pane.listState.searchFieldTopPadding
            Layout.bottomMargin: 8
            query: pane.listState.query
            showsClear: pane.listState.showsClearButton
            rendering: pane.rendering
            onEdited: text => pane.listState.setQuery(text)
            onCleared: pane.listState.clearQuery()
        }

        MessageRows {
            visible: pane.listState.showsRows
            Layout.fillWidth: true
            Layout.fillHeight: true
            listState: pane.listState
            rendering: pane.rendering
        }

        EmptyState {
            visible: !pane.listState.showsRows
            Layout.fillWidth: true
            Layout.fillHeight: true
            listState: pane.listState
        }
    }

    Connections {
        target: pane.listState
        function onSearchFocusRequested() { search.focusField() }
    }
}
