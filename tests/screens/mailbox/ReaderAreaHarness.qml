import QtQuick
import Solvane.App
import Solvane.Design
import Solvane.Mailbox

Rectangle {
    id: root
    required property AppModel appModel
    width: 900
    height: 720
    color: Colors.windowBase
    // The main window's content panel, which the reader lies on.
    Rectangle {
        anchors.fill: parent
        color: Colors.panelFill
        ReaderArea {
            objectName: "area"
            anchors.fill: parent
            model: root.appModel
        }
    }
}
