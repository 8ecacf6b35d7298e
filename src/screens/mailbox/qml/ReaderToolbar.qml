import QtQuick
import QtQuick.Layouts
import Solvane.App
import Solvane.Design
import Solvane.Mailbox

// The reader's row of message actions.
RowLayout {
    id: toolbar
    required property ReaderViewModel viewModel
    required property AppModel appModel
    spacing: 2

    Repeater {
        // By count: a changed flag (the message marked read as it opens) then updates the
        // buttons in place instead of making them all anew.
        model: toolbar.viewModel.toolbarItems.length
        delegate: Item {
            id: slot
            required property int index
            readonly property var modelData: toolbar.viewModel.toolbarItems[index]
            implicitWidth: modelData.divider ? 17 : 30
            implicitHeight: 30
            Rectangle {
                visible: slot.modelData.divider
                anchors.centerIn: parent
                width: 1; height: 16
                color: Appearance.colors.ink(0.1)
            }
            IconButton {
                visible: !slot.modelData.divider
                anchors.fill: parent
                size: 30
                symbolSize: 13
                symbol: ReaderSymbols.themeName(slot.modelData.symbol)
                label: slot.modelData.label
                isOn: slot.modelData.isOn
                onColor: slot.modelData.starTint ? Appearance.colors.star : Appearance.colors.ink(1)
                onClicked: toolbar.viewModel.runToolbarAction(slot.modelData.action)
            }
        }
    }
    Item { Layout.fillWidth: true }
    PillButton {
        visible: toolbar.viewModel.showsNotSpam
        kind: "secondary"
        pillHeight: 32
        text: "Not Spam"
        onClicked: toolbar.appModel.markNotSpam()
    }
    AddToMarluneButton {
        visible: !toolbar.viewModel.showsNotSpam
        appModel: toolbar.appModel
        messageKey: toolbar.viewModel.messageKey
    }
}
