import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.Design
import Solvane.Mailbox

// Subject, sender, recipients, date and account of the message.
ColumnLayout {
    id: header
    required property ReaderViewModel viewModel
    spacing: 16

    TextEdit {
        Layout.fillWidth: true
        text: header.viewModel.subject
        font: Typeface.readerSubject
        color: Appearance.colors.ink(0.96)
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        Accessible.name: text
        Accessible.role: Accessible.Heading
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Initials {
            size: 34
            name: header.viewModel.senderName
            email: header.viewModel.senderEmail
        }
        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            RowLayout {
                spacing: 6
                Label {
                    text: header.viewModel.senderName
                    font: Typeface.emphasis
                    color: Appearance.colors.ink(0.92)
                    elide: Text.ElideRight
                }
                TextEdit {
                    visible: header.viewModel.senderAddress !== ""
                    text: header.viewModel.senderAddress
                    font: Typeface.caption
                    color: Appearance.colors.ink(0.42)
                    readOnly: true
                    selectByMouse: true
                    Accessible.name: text
                }
            }
            Label {
                Layout.fillWidth: true
                text: header.viewModel.recipientsLine
                font: Typeface.caption
                color: Appearance.colors.ink(0.45)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Item { Layout.minimumWidth: 12; Layout.fillWidth: true }
        ColumnLayout {
            spacing: 3
            Label {
                Layout.alignment: Qt.AlignRight
                text: header.viewModel.dateText
                font: Typeface.caption
                color: Appearance.colors.ink(0.5)
            }
            Label {
                Layout.alignment: Qt.AlignRight
                visible: header.viewModel.accountTag !== ""
                text: header.viewModel.accountTag
                font: Typeface.caption
                color: Appearance.colors.ink(0.6)
            }
        }
    }
}
