import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Solvane.App
import Solvane.Design
import Solvane.Setup

// What the assistant can do with the mail, the two ways to register the server mode, and the
// permission to change mail.
Column {
    id: section
    property AppModel model: null
    spacing: 14

    ClaudeSectionState { id: logic; app: section.model }

    Label {
        width: parent.width
        text: logic.intro
        font: Typeface.callout
        color: Appearance.colors.ink(0.6)
        wrapMode: Text.Wrap
    }
    Row {
        spacing: 8
        PillButton {
            kind: "primary"
            pillHeight: 32
            text: logic.addTitle
            onClicked: pickers.popup(this, 0, height + 4)
            Menu {
                id: pickers
                MenuItem { text: logic.pickFileTitle; onTriggered: fileDialog.open() }
                MenuItem { text: logic.pickFolderTitle; onTriggered: folderDialog.open() }
            }
        }
        PillButton {
            kind: "secondary"
            pillHeight: 32
            text: logic.copyTitle
            onClicked: logic.copyClaudeCodeCommand()
        }
    }
    SettingsSwitchRow {
        width: parent.width
        title: logic.switchTitle
        description: logic.switchDescription
        isOn: section.model ? section.model.preferences.claudeCanChangeMail : false
        onToggled: value => { if (section.model) section.model.preferences.claudeCanChangeMail = value }
    }

    // No one picker takes either a file or a folder, so the button offers both; cancelling
    // either does nothing.
    FolderDialog {
        id: folderDialog
        currentFolder: logic.startFolder
        onAccepted: logic.addToClaudeDesktop(selectedFolder)
    }
    FileDialog {
        id: fileDialog
        currentFolder: logic.startFolder
        nameFilters: logic.fileFilters
        onAccepted: logic.addToClaudeDesktop(selectedFile)
    }
}
