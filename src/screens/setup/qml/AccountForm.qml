import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Solvane.App
import Solvane.Design
import Solvane.Setup

// The sign-in form of one service. Made afresh for every choice of service.
ColumnLayout {
    id: view
    property AppModel app: null
    property string providerID: "other"
    property bool rendering: false
    readonly property AccountFormState form: form
    signal back()
    spacing: 22

    AccountFormState {
        id: form
        app: view.app
        providerID: view.providerID
    }

    QuietTextButton {
        text: "\u2039 " + form.texts.back
        textFont: Typeface.label
        onClicked: view.back()
        Shortcut { sequence: "Escape"; enabled: view.enabled; onActivated: view.back() }
    }

    ColumnLayout {
        spacing: 10
        Layout.fillWidth: true
        ServiceMark { providerID: view.providerID; size: 52; Layout.bottomMargin: 8 }
        Label {
            Layout.fillWidth: true
            text: form.title
            font: Typeface.hero
            color: Appearance.colors.ink(0.97)
            wrapMode: Text.WordWrap
        }
        Label {
            Layout.fillWidth: true
            text: form.hint
            font: Typeface.font(14.5)
            color: Appearance.colors.ink(0.55)
            wrapMode: Text.WordWrap
        }
        QuietTextButton {
            visible: form.hasAppPasswordPage
            text: form.texts.appPasswordLink
            textFont: Typeface.font(13.5, Font.DemiBold)
            onClicked: form.openAppPasswordPage()
        }
    }

    ColumnLayout {
        spacing: 8
        Layout.fillWidth: true
        GlassField {
            Layout.fillWidth: true
            placeholder: form.texts.email
            symbol: "mail-unread-symbolic"
            text: form.email
            rendering: view.rendering
            field.onTextEdited: form.email = text
            onAccepted: form.connect()
        }
        GlassField {
            id: password
            Layout.fillWidth: true
            placeholder: form.passwordPlaceholder
            symbol: "dialog-password-symbolic"
            secure: true
            text: form.password
            rendering: view.rendering
            field.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhHiddenText
            field.onTextEdited: form.password = text
            onAccepted: form.connect()
        }
        GlassField {
            Layout.fillWidth: true
            placeholder: form.texts.name
            symbol: "avatar-default-symbolic"
            text: form.name
            rendering: view.rendering
            field.onTextEdited: form.name = text
            onAccepted: form.connect()
        }
        GlassField {
            Layout.fillWidth: true
            placeholder: form.nicknamePlaceholder
            symbol: "user-bookmarks-symbolic"
            text: form.nickname
            rendering: view.rendering
            field.onTextEdited: form.nickname = text
            onAccepted: form.connect()
        }
    }

    ServerSettings {
        Layout.fillWidth: true
        form: form
        rendering: view.rendering
    }

    Label {
        Layout.fillWidth: true
        visible: form.hasError
        text: form.error
        font: Typeface.callout
        color: Appearance.colors.danger
        wrapMode: Text.WordWrap
    }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true
        PillButton {
            id: connectButton
            kind: "primary"
            pillHeight: 36
            text: form.connecting ? form.texts.connecting : form.texts.connect
            enabled: form.canConnect && !form.connecting
            onClicked: form.connect()
            Shortcut {
                sequences: ["Return", "Enter"]
                enabled: connectButton.enabled
                onActivated: form.connect()
            }
            Basic.BusyIndicator {
                visible: form.connecting
                running: visible && !view.rendering
                width: 14
                height: 14
                padding: 0
                palette.dark: Appearance.colors.inverseInk(0.9)
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 8
            }
        }
        Label {
            Layout.fillWidth: true
            text: form.footer
            font: Typeface.caption
            color: Appearance.colors.ink(0.4)
            wrapMode: Text.WordWrap
        }
    }
}
