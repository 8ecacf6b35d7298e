import QtQuick
import QtWebEngine
import Solvane.Mailbox

// The message page. It is shown only once the current document has loaded in full, so a
// previous message never shows under a new one, and nothing partial while a long one loads.
WebEngineView {
    id: view

    property alias document: coordinator.html
    property alias remoteImagesAllowed: coordinator.remoteImagesAllowed
    // Or a reader, whose document and choice are followed.
    property alias source: coordinator.source
    readonly property bool loaded: coordinator.loaded
    readonly property string failureText: coordinator.failureText
    readonly property alias coordinator: coordinator
    signal link(url address)
    // Loads the current document again after its load failed.
    function tryAgain() { coordinator.reload() }

    MessageWebViewCoordinator {
        id: coordinator
        onLinkActivated: (address) => view.link(address)
    }

    profile: coordinator.profile
    url: coordinator.documentUrl
    backgroundColor: "transparent"
    opacity: coordinator.loaded ? 1 : 0
    // Nor does it take a click or a key before then: the page under it may still be the
    // previous message's.
    enabled: coordinator.loaded
    Accessible.name: qsTr("Message")

    Component.onCompleted: coordinator.configure(view.settings)
    onNavigationRequested: (request) => coordinator.decide(request)
    onNewWindowRequested: (request) => coordinator.newWindow(request)
    onLoadingChanged: (info) => coordinator.loadingChanged(info)
}
