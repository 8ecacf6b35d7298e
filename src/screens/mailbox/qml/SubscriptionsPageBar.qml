import QtQuick
import Solvane.Design
import Solvane.Mailbox

// A sender's share of opened mail: a track and a fill never narrower than a 6-point dot.
Item {
    id: bar
    property real rate: 0
    property real fill: 6
    property string label
    implicitHeight: 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: label
    Rectangle { anchors.fill: parent; radius: height / 2; color: Appearance.colors.ink(0.08) }
    Rectangle {
        height: parent.height
        width: Math.min(bar.fill, parent.width)
        radius: height / 2
        color: Appearance.colors.ink(0.5)
    }
}
