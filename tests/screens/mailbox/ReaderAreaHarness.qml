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
    ReaderArea {
        objectName: "area"
        anchors.fill: parent
        model: root.appModel
    }
}
