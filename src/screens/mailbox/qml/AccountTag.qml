import QtQuick
import Solvane.Design
import Solvane.Mailbox

// A small capsule naming an account beside its service's mark; as wide as its content, up to
// 120 points, the name shortened at its end. Few items and plain texts: every row of a list
// over several accounts carries one.
Rectangle {
    id: tag
    property string provider
    property string text
    implicitWidth: Math.min(120, name.x + name.implicitWidth + 6)
    implicitHeight: 17
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Appearance.colors.ink(0.07)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    ProviderMark {
        id: mark
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        provider: tag.provider
        size: 9
        tint: Appearance.colors.ink(0.5)
    }
    Text {
        id: name
        x: mark.x + mark.width + 4
        anchors.verticalCenter: parent.verticalCenter
        width: tag.width - x - 6
        text: tag.text
        font: Typeface.font(10, Font.DemiBold)
        color: Appearance.colors.ink(0.5)
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
    }
}
