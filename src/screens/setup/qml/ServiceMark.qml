import QtQuick
import Solvane.Design
import Solvane.Setup

// A service's mark on the onboarding cards: the mailbox screens' tile when that module is
// linked in, else a plain tile of the same size.
Item {
    id: mark
    required property string providerID
    property real size: 34
    implicitWidth: size
    implicitHeight: size

    Loader {
        id: tile
        anchors.fill: parent
        Component.onCompleted: {
            if (StageGeometry.markTileSource().toString().length > 0)
                setSource(StageGeometry.markTileSource(), { provider: mark.providerID, size: mark.size })
        }
    }
    Rectangle {
        visible: tile.status !== Loader.Ready
        anchors.fill: parent
        radius: mark.size * 0.26
        color: StagePalette.inset
        border.color: Qt.rgba(0, 0, 0, 0.06)
    }
}
