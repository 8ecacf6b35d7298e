import QtQuick
import Solvane.Mailbox

Rectangle {
    color: "white"
    MessageWebView {
        objectName: "web"
        anchors.fill: parent
        onLink: (address) => ReaderActions.openLink(address)
    }
}
