import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design

// The tooltip of a control, shown after the usual delay while the pointer rests on it. The tip
// is made the first time it is wanted: a window holds dozens of controls with a tip, and each
// tip is a popup of its own that would otherwise be built with the window.
Loader {
    id: slot
    property string text
    property bool shown: false
    property bool wanted: false
    onShownChanged: if (shown) wanted = true
    Component.onCompleted: if (shown) wanted = true
    active: wanted
    sourceComponent: Basic.ToolTip {
        id: tip
        // Placed by the control it explains, not by this empty slot.
        parent: slot.parent
        text: slot.text
        visible: slot.shown && text.length > 0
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
}
