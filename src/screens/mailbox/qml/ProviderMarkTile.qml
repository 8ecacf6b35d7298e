import QtQuick
import Solvane.Design
import Solvane.Mailbox

// A service's mark on a rounded tile; hidden from accessibility.
Rectangle {
    id: tile
    property string provider
    property real size: 22
    width: size
    height: size
    radius: ProviderMarkRules.tileRadius(size)
    color: Appearance.colors.ink(0.11)
    Accessible.ignored: true
    ProviderMark {
        anchors.centerIn: parent
        provider: tile.provider
        size: ProviderMarkRules.tileMarkSize(tile.size)
        tint: Appearance.colors.ink(0.88)
    }
}
