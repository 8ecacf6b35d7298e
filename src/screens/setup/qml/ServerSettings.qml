import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.Design
import Solvane.Setup

// "Server settings": the incoming and outgoing servers and the user name, folded away unless
// the service needs them.
ColumnLayout {
    id: group
    required property AccountFormState form
    property bool rendering: false
    spacing: 0

    QuietTextButton {
        text: (group.form.showsServers ? "\u25BE " : "\u25B8 ") + group.form.texts.servers
        textFont: Typeface.label
        onClicked: group.form.showsServers = !group.form.showsServers
        Accessible.role: Accessible.Button
        Accessible.checkable: true
        Accessible.checked: group.form.showsServers
    }

    ColumnLayout {
        visible: group.form.showsServers
        Layout.fillWidth: true
        Layout.topMargin: 12
        spacing: 10

        component Heading: Label {
            font.family: Typeface.sectionHeader.family
            font.pointSize: Typeface.sectionHeader.pointSize
            font.weight: Typeface.sectionHeader.weight
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 0.9
            color: Appearance.colors.ink(0.42)
        }

        ColumnLayout {
            spacing: 6
            Layout.fillWidth: true
            Heading { text: group.form.texts.incoming }
            RowLayout {
                spacing: 8
                GlassField {
                    Layout.fillWidth: true
                    placeholder: group.form.texts.server
                    text: group.form.imapHost
                    rendering: group.rendering
                    field.onTextEdited: group.form.imapHost = text
                    onAccepted: group.form.connect()
                }
                GlassField {
                    Layout.preferredWidth: 84
                    placeholder: group.form.texts.port
                    text: group.form.imapPort
                    rendering: group.rendering
                    field.onTextEdited: group.form.imapPort = text
                    onAccepted: group.form.connect()
                }
            }
        }
        ColumnLayout {
            spacing: 6
            Layout.fillWidth: true
            Heading { text: group.form.texts.outgoing }
            RowLayout {
                spacing: 8
                GlassField {
                    Layout.fillWidth: true
                    placeholder: group.form.texts.server
                    text: group.form.smtpHost
                    rendering: group.rendering
                    field.onTextEdited: group.form.smtpHost = text
                    onAccepted: group.form.connect()
                }
                GlassField {
                    Layout.preferredWidth: 84
                    placeholder: group.form.texts.port
                    text: group.form.smtpPort
                    rendering: group.rendering
                    field.onTextEdited: group.form.smtpPort = text
                    onAccepted: group.form.connect()
                }
                SecurityChoice {
                    Layout.preferredWidth: 120
                    model: [group.form.texts.tls, group.form.texts.startTLS]
                    currentIndex: group.form.smtpStartTLS ? 1 : 0
                    onActivated: index => group.form.smtpStartTLS = index === 1
                    Accessible.name: group.form.texts.outgoing
                }
            }
        }
        ColumnLayout {
            spacing: 6
            Layout.fillWidth: true
            Heading { text: group.form.texts.userName }
            GlassField {
                Layout.fillWidth: true
                placeholder: group.form.texts.userNamePlaceholder
                text: group.form.username
                rendering: group.rendering
                field.onTextEdited: group.form.editUsername(text)
                onAccepted: group.form.connect()
            }
        }
    }
}
