import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design

// The tooltip of a control, shown after the usual delay while the pointer rests on it.
Basic.ToolTip {
    id: tip
    property bool shown: false
    visible: shown && text.length > 0
    delay: 700
    font: Typeface.caption
    contentItem: Text {
        text: tip.text
        font: tip.font
        color: tip.Appearance.colors.ink(0.9)
    }
    background: Rectangle {
        radius: 6
        color: tip.Appearance.colors.card
        border.width: 1
        border.color: tip.Appearance.colors.border
    }
}
