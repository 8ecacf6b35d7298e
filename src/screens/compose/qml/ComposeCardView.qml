import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Solvane.App
import Solvane.Design
import Solvane.Compose

// The compose card: header, From, the recipients, subject, body, the hand-signature preview
// and the footer with Send. Every text and rule comes from the card's state.
Item {
    id: view
    property alias model: card.model
    // Drawn into an image: live controls are replaced by drawn copies with the same texts.
    property bool rendering: false
    readonly property ComposeCard card: card

    ComposeCard {
        id: card
        onFocusFieldChanged: view.applyFocus()
    }
    Component.onCompleted: { card.appear(); applyFocus() }

    function applyFocus() {
        const fields = { to: toRow.field, cc: ccRow.field, bcc: bccRow.field, subject: subjectField, body: bodyEditor }
        const target = fields[card.focusField]
        if (target)
            target.forceActiveFocus()
    }

    // The signature editor, when open above the card, owns Escape and Return.
    readonly property bool onTop: card.model !== null && card.model.handSignatureAccount.length === 0
    Shortcut { sequence: "Escape"; enabled: view.onTop; onActivated: card.discard() }
    Shortcut { sequences: ["Ctrl+Return", "Ctrl+Enter"]; enabled: view.onTop && card.canSend; onActivated: card.send() }

    CardChrome { anchors.fill: parent }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        z: 1

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 22; Layout.rightMargin: 12; Layout.topMargin: 12; Layout.bottomMargin: 4
            Basic.Label {
                text: card.title
                font: Typeface.font(13, Font.DemiBold)
                color: Appearance.colors.ink(0.55)
            }
            Item { Layout.fillWidth: true }
            IconButton {
                symbol: "window-close-symbolic"
                label: "Discard (Esc)"
                size: 30
                symbolSize: 13
                tint: Appearance.colors.ink(0.62)
                onClicked: card.discard()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            Layout.leftMargin: 22; Layout.rightMargin: 22
            spacing: 12
            Basic.Label {
                text: "From"
                font: Typeface.callout
                color: Appearance.colors.ink(0.42)
                Layout.preferredWidth: 38
            }
            Basic.Label {
                visible: view.rendering
                text: card.fromText
                font: Typeface.callout
                color: Appearance.colors.ink(0.9)
            }
            Basic.Button {
                id: chooser
                visible: !view.rendering
                flat: true
                enabled: card.chooserEnabled
                padding: 0
                Accessible.name: "From " + (card.fromText.length > 0 ? card.fromText : card.fromPrompt)
                background: null
                contentItem: Row {
                    spacing: 5
                    Basic.Label {
                        text: card.fromText.length > 0 ? card.fromText : card.fromPrompt
                        font: Typeface.callout
                        color: card.fromText.length > 0 ? Appearance.colors.ink(0.9) : Appearance.colors.ink(0.42)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    SymbolIcon {
                        visible: card.showsChooserIndicator
                        symbol: "pan-down-symbolic"
                        symbolSize: 10
                        color: Appearance.colors.ink(0.5)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                onClicked: accountMenu.popup(chooser, 0, chooser.height)
                Basic.Menu {
                    id: accountMenu
                    Repeater {
                        model: card.accountChoices
                        Basic.MenuItem {
                            required property var modelData
                            text: modelData.title
                            font: Typeface.callout
                            onTriggered: card.chooseAccount(modelData.id)
                        }
                    }
                }
            }
            Item { Layout.fillWidth: true }
        }

        Hairline { Layout.fillWidth: true; Layout.leftMargin: 22; Layout.rightMargin: 22 }

        RecipientRow {
            id: toRow
            rendering: view.rendering
            label: "To"
            next: card.showsCopies ? ccRow.field : subjectField
            text: card.to
            showsCopiesButton: !card.showsCopies
            onEdited: (text) => card.to = text
            onCopiesRequested: card.showCopies()
            onFocused: card.focusField = "to"
        }
        Hairline { visible: card.showsCopies; Layout.fillWidth: true; Layout.leftMargin: 22; Layout.rightMargin: 22 }
        RecipientRow {
            id: ccRow
            rendering: view.rendering
            visible: card.showsCopies
            label: "Cc"
            next: bccRow.field
            text: card.cc
            onEdited: (text) => card.cc = text
            onFocused: card.focusField = "cc"
        }
        Hairline { visible: card.showsCopies; Layout.fillWidth: true; Layout.leftMargin: 22; Layout.rightMargin: 22 }
        RecipientRow {
            id: bccRow
            rendering: view.rendering
            visible: card.showsCopies
            label: "Bcc"
            next: subjectField
            text: card.bcc
            onEdited: (text) => card.bcc = text
            onFocused: card.focusField = "bcc"
        }
        Hairline { Layout.fillWidth: true; Layout.leftMargin: 22; Layout.rightMargin: 22 }

        RenderedFieldText {
            visible: view.rendering
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            Layout.leftMargin: 22; Layout.rightMargin: 22
            fieldText: card.subject
            placeholder: "Subject"
            font: Typeface.font(19, Font.DemiBold)
        }
        Basic.TextField {
            id: subjectField
            visible: !view.rendering
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            Layout.leftMargin: 22; Layout.rightMargin: 22
            padding: 0
            leftPadding: 0
            background: null
            text: card.subject
            placeholderText: "Subject"
            placeholderTextColor: Appearance.colors.ink(0.3)
            font: Typeface.font(19, Font.DemiBold)
            color: Appearance.colors.ink(0.96)
            selectionColor: Appearance.colors.ink(0.2)
            selectedTextColor: Appearance.colors.ink(1)
            Accessible.name: "Subject"
            KeyNavigation.tab: bodyEditor
            onTextEdited: card.subject = text
            onActiveFocusChanged: if (activeFocus) card.focusField = "subject"
        }

        Hairline { Layout.fillWidth: true; Layout.leftMargin: 22; Layout.rightMargin: 22 }

        Basic.Label {
            visible: view.rendering
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 22; Layout.rightMargin: 22; Layout.topMargin: 16
            text: card.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            clip: true
            verticalAlignment: Text.AlignTop
            font: Typeface.font(14.5)
            color: Appearance.colors.ink(0.9)
        }
        Basic.ScrollView {
            visible: !view.rendering
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 17; Layout.rightMargin: 17; Layout.topMargin: 12
            Basic.TextArea {
                id: bodyEditor
                // Set, not bound: a binding would put the cursor back at the start each time
                // the typed text comes back through the draft.
                Component.onCompleted: text = card.body
                Connections {
                    target: card
                    function onDraftChanged() {
                        if (bodyEditor.text !== card.body)
                            bodyEditor.text = card.body
                    }
                }
                background: null
                padding: 0
                leftPadding: 5; rightPadding: 5
                wrapMode: TextEdit.Wrap
                font: Typeface.font(14.5)
                color: Appearance.colors.ink(0.92)
                selectionColor: Appearance.colors.ink(0.2)
                selectedTextColor: Appearance.colors.ink(1)
                Accessible.name: "Message"
                onTextChanged: if (text !== card.body) card.body = text
                onActiveFocusChanged: if (activeFocus) card.focusField = "body"
            }
        }

        RowLayout {
            visible: card.showsHandSignature
            Layout.fillWidth: true
            Layout.leftMargin: 22; Layout.rightMargin: 22; Layout.topMargin: 6
            spacing: 12
            Rectangle {
                color: "white"
                radius: 10
                implicitWidth: card.handSignatureWidth + 24
                implicitHeight: card.handSignatureHeight + 16
                Image {
                    anchors.centerIn: parent
                    width: card.handSignatureWidth
                    height: card.handSignatureHeight
                    source: card.handSignatureSource
                    smooth: true
                    mipmap: true
                    fillMode: Image.Stretch
                    Accessible.name: "Hand signature"
                    Accessible.role: Accessible.Graphic
                }
            }
            Basic.Label {
                text: card.placementText
                font: Typeface.caption
                color: Appearance.colors.ink(0.4)
            }
            QuietTextButton {
                text: "Remove"
                textFont: Typeface.font(12, Font.Medium)
                onClicked: card.removeHandSignature()
            }
            Item { Layout.fillWidth: true }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 14; Layout.bottomMargin: 14
            spacing: 12
            Row {
                visible: card.showsPromo
                spacing: 6
                Basic.Label {
                    text: "Adds “Sent with Solvane”"
                    font: Typeface.caption
                    color: Appearance.colors.ink(0.38)
                    anchors.verticalCenter: parent.verticalCenter
                }
                QuietTextButton {
                    text: "Remove"
                    textFont: Typeface.font(12, Font.Medium)
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: card.removePromo()
                }
            }
            Item { Layout.fillWidth: true }
            Basic.Label {
                visible: card.hasError
                text: card.error
                font: Typeface.caption
                color: Appearance.colors.danger
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignRight
                Layout.maximumWidth: 340
            }
            PillButton {
                id: sendButton
                kind: "primary"
                pillHeight: 34
                text: card.sendTitle
                enabled: card.canSend
                implicitWidth: sendLabel.implicitWidth + 2 * PillButtonStyle.horizontalPadding(34)
                onClicked: card.send()
                contentItem: Item {
                    Row {
                        id: sendLabel
                        anchors.centerIn: parent
                        spacing: 8
                        Basic.BusyIndicator {
                            visible: card.sending
                            running: card.sending
                            width: 14; height: 14
                            padding: 0
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: card.sendTitle
                            font: Typeface.label
                            color: Appearance.colors.inverseInk(PillButtonStyle.textOpacity("primary"))
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.ignored: true
                        }
                        Text {
                            text: "Ctrl+↩"
                            font: Typeface.font(11, Font.Medium)
                            color: Appearance.colors.inverseInk(0.45)
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
