import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design

// The small name of a row's account, shown when several accounts share the list.
Rectangle {
    property alias text: label.text
    implicitWidth: Math.min(label.implicitWidth + 12, 120)
    implicitHeight: 18
    radius: 9
    color: Appearance.colors.ink(0.07)
    Basic.Label {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 12)
        font: Typeface.font(10.5, Font.Medium)
        color: Appearance.colors.ink(0.55)
        elide: Text.ElideRight
    }
}
