import QtQuick
import Solvane.App
import Solvane.Mailbox

// The right-hand pane of a mailbox page: the reader of the selected message, or the
// placeholder when nothing that can be shown is selected. A new key makes the reader a fresh
// one of that message (ReaderView).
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

    // The reader and the web view are made from their files when the first message opens, so
    // a start with nothing open neither compiles them nor loads the web engine's module.
    Loader {
        id: reader
        anchors.fill: parent
        // Keyed by the message: a different key discards the old message's body and load.
        property string shownKey: area.resolvable ? area.key : ""
        function show() {
            if (shownKey === "")
                source = ""
            else if (item)
                item.messageKey = shownKey
            else
                setSource(Qt.resolvedUrl("ReaderView.qml"), { appModel: area.appModel, messageKey: shownKey })
        }
        onShownKeyChanged: show()
        // An area made while a message is selected (a page shown again) shows it at once.
        Component.onCompleted: show()
        onLoaded: {
            if (!webHolder.item)
                webHolder.setSource(Qt.resolvedUrl("SharedMessageWeb.qml"),
                                    { area: area, readers: reader, home: webHolder })
        }
        Binding { target: reader.item; property: "rendering"; value: area.rendering; when: reader.item !== null }
        Binding { target: reader.item; property: "messageWeb"; value: webHolder.item; when: reader.item !== null }
        opacity: status === Loader.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
    }

    // One web view for every reader, kept once made (SharedMessageWeb).
    Loader { id: webHolder }
}
