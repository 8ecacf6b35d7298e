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

    // The mailbox screens' tile draws in the window's look; on a card that keeps the light
    // look it must take the card's, so its fill and mark are bound to this mark's appearance
    // at the opacities the tile gave them.
    function takeAreaLook(tile) {
        const ink = from => {
            const opacity = from.a
            return Qt.binding(() => mark.Appearance.colors.ink(opacity))
        }
        tile.color = ink(tile.color)
        for (let i = 0; i < tile.children.length; ++i) {
            const child = tile.children[i]
            if (child.tint !== undefined)
                child.tint = ink(child.tint)
        }
    }

    Loader {
        id: tile
        anchors.fill: parent
        Component.onCompleted: {
            if (StageGeometry.markTileSource().toString().length > 0)
                setSource(StageGeometry.markTileSource(), { provider: mark.providerID, size: mark.size })
        }
        onLoaded: mark.takeAreaLook(item)
    }
    Rectangle {
        visible: tile.status !== Loader.Ready
        anchors.fill: parent
        radius: mark.size * 0.26
        color: StagePalette.inset
        border.color: Qt.rgba(0, 0, 0, 0.06)
    }
}
