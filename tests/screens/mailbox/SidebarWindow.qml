import QtQuick
import Solvane.App
import Solvane.Design
import Solvane.Mailbox

// The sidebar or the subscriptions page alone in a window, for screenshots.
Window {
    id: window
    required property AppModel model
    required property string view
    width: view === "sidebar" ? 236 : 860
    height: 760
    visible: true
    color: Colors.windowBase

    // The page sits on the window's content panel.
    Rectangle {
        anchors.fill: parent
        visible: window.view !== "sidebar"
        color: Colors.panelFill
    }
    Loader {
        anchors.fill: parent
        sourceComponent: window.view === "sidebar" ? sidebar : subscriptions
    }
    Component { id: sidebar; Sidebar { model: window.model } }
    Component { id: subscriptions; SubscriptionsPage { model: window.model } }
}
