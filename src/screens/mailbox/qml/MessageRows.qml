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
    reuseItems: !rendering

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
    section.delegate: Loader {
        required property string section
        width: list.width
        sourceComponent: section === ListTexts.serverSection ? serverHeading : dayHeading
        Component {
            id: dayHeading
            DaySectionHeader { title: section }
        }
        Component {
            id: serverHeading
            ServerSectionHeader { searching: list.listState.isSearchingServer }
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

    // The selection scrolls into view only as far as needed, with the list's own spring. Rows
    // far away are placed by estimate until they are made, so once the scroll ends the row is
    // brought into view again from where the made rows really lie (a few points at most).
    Connections {
        target: list.model
        function onSelectedIDChanged() {
            scroll.passes = 0
            list.scrollToRow(list.model.indexOfKey(list.model.selectedID))
        }
    }
    function scrollToRow(row) {
        if (row < 0 || rendering)
            return
        const from = contentY
        positionViewAtIndex(row, ListView.Contain)
        const to = contentY
        if (Math.abs(from - to) < 0.5)
            return
        contentY = from
        scroll.row = row
        scroll.passes += 1
        scroll.to = to
        scroll.restart()
    }
    NumberAnimation {
        id: scroll
        property int row: -1
        property int passes: 0
        target: list
        property: "contentY"
        duration: ListMotion.scrollDuration
        easing: ListMotion.scrollEasing
        onFinished: {
            if (passes < 3 && row === list.model.indexOfKey(list.model.selectedID))
                list.scrollToRow(row)
        }
    }
}
