import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Solvane.Design
import Solvane.Mailbox

// The message's attachments as chips; pressing one saves it where the user chooses.
AdaptiveScroll {
    id: strip
    required property ReaderViewModel viewModel
    horizontal: true
    implicitHeight: 44
    property int saving: -1

    Row {
        leftPadding: 32; rightPadding: 32
        spacing: 8
        Repeater {
            model: strip.viewModel.attachments
            delegate: AttachmentChip {
                required property var modelData
                required property int index
                name: modelData.name
                sizeText: modelData.size
                symbol: ReaderSymbols.themeName(modelData.symbol)
                help: modelData.help
                onClicked: {
                    strip.saving = index
                    dialog.selectedFile = strip.viewModel.suggestedTarget(index)
                    dialog.open()
                }
            }
        }
    }

    FileDialog {
        id: dialog
        fileMode: FileDialog.SaveFile
        onAccepted: strip.viewModel.saveAttachment(strip.saving, selectedFile)
    }

    // Another message in the same reader: nothing of this one's is saved into it.
    Connections {
        target: strip.viewModel
        function onMessageKeyChanged() {
            dialog.close()
            strip.saving = -1
            strip.flickable.contentX = 0
        }
    }
}
