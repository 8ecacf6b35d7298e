import QtQuick
import Solvane.App
import Solvane.Mailbox

Item {
    id: root
    required property AppModel appModel
    width: 900
    height: 720
    ReaderArea { anchors.fill: parent; model: root.appModel }
}
