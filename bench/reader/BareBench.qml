import QtQuick
import QtWebEngine

// One web view for every document, on the profile it is given.
Item {
    id: root
    required property WebEngineProfile profile
    WebEngineView {
        objectName: "bareWeb"
        anchors.fill: parent
        profile: root.profile
        backgroundColor: "transparent"
    }
}
