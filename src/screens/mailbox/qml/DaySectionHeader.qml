import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// A day's heading above its rows, in capitals.
Item {
    property alias title: label.text
    implicitHeight: label.implicitHeight + 18
    Basic.Label {
        id: label
        x: 22
        y: 14
        width: parent.width - 44
        font: ListTexts.sectionFont
        color: Appearance.colors.ink(0.42)
        elide: Text.ElideRight
    }
}
