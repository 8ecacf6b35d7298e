import QtQuick
import Solvane.Design
import Solvane.Mailbox

// The smart-inbox tab row: the full row when it fits the width, else every tab but the
// selected one folded to its symbol. A hidden full row is measured for the choice.
Item {
    id: root
    property var tabs: []
    signal chosen(string category)

    readonly property bool compact: ListTexts.compactTabs(measure.implicitWidth, width)

    implicitHeight: 30
    implicitWidth: measure.implicitWidth

    Row {
        id: measure
        visible: false
        Repeater {
            model: root.tabs
            InboxTab { tab: modelData; compact: false }
        }
    }
    Row {
        Repeater {
            model: root.tabs
            InboxTab {
                tab: modelData
                compact: root.compact && !modelData.isSelected
                onClicked: root.chosen(modelData.category)
            }
        }
    }
}
