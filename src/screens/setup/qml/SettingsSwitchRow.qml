import QtQuick
import QtQuick.Controls
import Solvane.Design

// A setting's row: title and description on the left, its switch on the right.
Item {
    id: row
    property string title
    property string description
    property bool isOn: false
    signal toggled(bool isOn)
    implicitHeight: Math.max(texts.implicitHeight, toggle.implicitHeight + 2)

    Column {
        id: texts
        anchors { left: parent.left; right: toggle.left; rightMargin: 16 }
        spacing: 4
        Label {
            width: parent.width
            text: row.title
            font: Typeface.emphasis
            color: Appearance.colors.ink(0.92)
        }
        Label {
            width: parent.width
            text: row.description
            font: Typeface.callout
            color: Appearance.colors.ink(0.48)
            wrapMode: Text.Wrap
        }
    }
    MonoSwitch {
        id: toggle
        anchors { right: parent.right; top: parent.top; topMargin: 2 }
        label: row.title
        isOn: row.isOn
        // The switch flips itself; the binding comes back so a change made elsewhere shows.
        onToggled: value => {
            row.toggled(value)
            toggle.isOn = Qt.binding(() => row.isOn)
        }
    }
}
