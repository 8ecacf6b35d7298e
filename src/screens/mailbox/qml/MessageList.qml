import QtQuick
import Solvane.App
import Solvane.Mailbox

// The message list as the main window places it: the pane over its state for the model.
MessageListPane {
    id: list
    required property AppModel model
    listState: MessageListState { model: list.model }
}
