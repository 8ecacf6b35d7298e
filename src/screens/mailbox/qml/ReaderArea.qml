import QtQuick
import Solvane.App
import Solvane.Mailbox

// The right-hand pane of a mailbox page: the reader of the selected message, or the
// placeholder when nothing that can be shown is selected. A new key makes a new reader.
Item {
    id: area
    // The main window hands every screen its model as `model`.
    required property AppModel model
    readonly property AppModel appModel: model
    property bool rendering: false
    readonly property string key: appModel.selectedID
    readonly property bool resolvable: key !== "" && finder.found

    ReaderViewModel { id: finder; appModel: area.appModel; messageKey: area.key }

    EmptyReader {
        anchors.fill: parent
        appModel: area.appModel
        opacity: area.resolvable ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
    }

    Loader {
        id: reader
        anchors.fill: parent
        // Keyed by the message: a different key discards the old reader with its load.
        property string shownKey: area.resolvable ? area.key : ""
        onShownKeyChanged: { active = false; active = shownKey !== "" }
        active: shownKey !== ""
        sourceComponent: ReaderView {
            appModel: area.appModel
            messageKey: reader.shownKey
            rendering: area.rendering
            messageWeb: webHolder.item
        }
        onLoaded: webHolder.active = true
        opacity: status === Loader.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
    }

    // One web view for every reader: a view of its own per message cost more than loading the
    // page itself. It is made when the first message opens (so the web engine starts only
    // then) and kept. Each reader lends it the place of its body; it shows a page only once
    // that reader's document has loaded, so the previous message never shows under the next.
    Loader {
        id: webHolder
        active: false
        sourceComponent: MessageWebView {
            objectName: "messageWeb"
            readonly property Item shownReader: reader.item
            parent: shownReader ? shownReader.webSlot : webHolder
            anchors.fill: parent
            // Hidden only while drawing into an image: hiding it between two messages made the
            // engine start its drawing anew for the next page. Until that page has loaded it is
            // transparent (MessageWebView), and the spinner and failure lie above it.
            visible: !area.rendering
            source: shownReader ? shownReader.viewModel : null
            onLink: (address) => ReaderActions.openLink(address)
        }
    }
}
