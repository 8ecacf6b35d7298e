import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design

// A keyboard shortcut shown inline.
Rectangle {
    property alias text: label.text
    implicitWidth: label.implicitWidth + 10
    implicitHeight: 17
    radius: 5
    color: Appearance.colors.ink(0.08)
    Basic.Label {
        id: label
        anchors.centerIn: parent
        font: Typeface.font(10.5, Font.Medium)
        color: Appearance.colors.ink(0.5)
    }
}
