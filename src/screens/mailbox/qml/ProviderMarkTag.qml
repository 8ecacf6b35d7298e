import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// A small capsule naming an account beside its service's mark; as wide as its content, up to
// 120 points, the name shortened at its end.
Rectangle {
    id: tag
    property string provider
    property string text
    implicitWidth: Math.min(120, row.implicitWidth + 12)
    implicitHeight: 17
    radius: height / 2
    color: Appearance.colors.ink(0.07)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Row {
        id: row
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        ProviderMark {
            anchors.verticalCenter: parent.verticalCenter
            provider: tag.provider
            size: 9
            tint: Appearance.colors.ink(0.5)
        }
        Basic.Label {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 120 - 12 - 4 - 9)
            text: tag.text
            font: Typeface.font(10, Font.DemiBold)
            color: Appearance.colors.ink(0.5)
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true
        }
    }
}
