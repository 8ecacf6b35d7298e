import QtQuick
import Solvane.Design
import Solvane.Mailbox

// The message list pane alone in a window of the pane's width, for screenshots.
Window {
    id: window
    required property MessageListState listState
    property int paneWidth: 372
    width: paneWidth
    height: 760
    visible: true
    color: Colors.windowBase

    MessageListPane {
        anchors.fill: parent
        listState: window.listState
    }
}
