import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// The scrolling body: the subscriptions card on Promotions, the rows under their day titles,
// then what only the servers found. Rows are made as they scroll into view.
ListView {
    id: list
    required property MessageListState listState
    property bool rendering: false

    clip: true
    interactive: !rendering
    spacing: 2
    bottomMargin: 24
    boundsBehavior: Flickable.StopAtBounds
    model: listState.rows
    Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AlwaysOff }
    // While drawn into an image every row must exist at once.
    cacheBuffer: rendering ? 100000 : 320

    header: Item {
        width: list.width
        height: list.listState.showsSubscriptionsEntry ? entry.implicitHeight + 8 : 0
        visible: list.listState.showsSubscriptionsEntry
        SubscriptionsEntry {
            id: entry
            x: 10
            y: 4
            width: parent.width - 20
            caption: list.listState.subscriptionsCaption
            onOpened: list.listState.showSubscriptions()
        }
    }

    section.property: "section"
    section.delegate: Item {
        required property string section
        width: list.width
        implicitHeight: section === ListTexts.serverSection ? server.implicitHeight
                                                            : day.implicitHeight
        DaySectionHeader {
            id: day
            visible: section !== ListTexts.serverSection
            width: parent.width
            title: section
        }
        ServerSectionHeader {
            id: server
            visible: section === ListTexts.serverSection
            width: parent.width
            searching: list.listState.isSearchingServer
        }
    }

    // The server section's heading alone while the search has found nothing yet.
    footer: ServerSectionHeader {
        width: list.width
        visible: list.listState.showsServerSection && !list.model.hasServerRows
        height: visible ? implicitHeight : 0
        searching: list.listState.isSearchingServer
    }

    delegate: MessageRow {
        width: list.width
        onSelect: key => list.listState.selectRow(key)
        onMenuCommand: (command, code, category) =>
            list.listState.runMenuCommand(index, command, code, category)
        menuEntries: () => list.model.contextMenu(index)
    }

    // The selection scrolls into view only as far as needed, with the list's own spring.
    Connections {
        target: list.model
        function onSelectedIDChanged() {
            const row = list.model.indexOfKey(list.model.selectedID)
            if (row < 0 || list.rendering)
                return
            const from = list.contentY
            list.positionViewAtIndex(row, ListView.Contain)
            const to = list.contentY
            if (from === to)
                return
            list.contentY = from
            scroll.to = to
            scroll.restart()
        }
    }
    NumberAnimation {
        id: scroll
        target: list
        property: "contentY"
        duration: ListMotion.scrollDuration
        easing: ListMotion.scrollEasing
    }
}
