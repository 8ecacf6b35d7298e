import QtQuick
import QtQuick.Controls
import Solvane.App
import Solvane.Design
import Solvane.Setup

// The one scrolling page of every preference: the items in the order the page state gives,
// each drawn by its component below.
Item {
    id: page
    objectName: "settingsPage"
    property AppModel model: null
    property bool rendering: false
    readonly property real contentHeight: column.implicitHeight + 54 + 40

    SettingsPageState { id: pageLogic; app: page.model }

    AdaptiveScroll {
        id: scroll
        anchors.fill: parent
        rendering: page.rendering
        contentHeight: page.contentHeight

        Item {
            width: scroll.availableWidth
            implicitHeight: page.contentHeight
            Column {
                id: column
                y: 54
                width: Math.min(620, parent.width - 80)
                x: Math.max(40, (parent.width - width) / 2)
                spacing: 34
                Repeater {
                    model: pageLogic.items
                    delegate: Loader {
                        required property string modelData
                        width: column.width
                        sourceComponent: ({ title: titleItem, inboxes: inboxesItem, appearance: appearanceItem,
                                            inbox: inboxItem, newMail: newMailItem, claude: claudeItem,
                                            reading: readingItem, writing: writingItem, sibling: siblingItem,
                                            privacy: privacyItem, footer: footerItem })[modelData]
                    }
                }
            }
        }
    }

    // A section: its header, then each item 12 apart.
    component Section: Column {
        property string title
        spacing: 12
        SettingsSectionHeader { text: pageLogic.header(parent.title) }
    }
    component Switches: Repeater {
        property string section
        model: { pageLogic.items; return pageLogic.rows(section) }
        delegate: SettingsSwitchRow {
            required property var modelData
            width: column.width
            title: modelData.title
            description: modelData.description
            isOn: page.model ? page.model.preferences[modelData.preference] : false
            onToggled: value => pageLogic.setSwitch(modelData.preference, value)
        }
    }

    Component {
        id: titleItem
        Label { text: pageLogic.texts.title; font: Typeface.pageTitle; color: Appearance.colors.ink(0.96) }
    }
    Component {
        id: inboxesItem
        Section {
            title: pageLogic.texts.inboxes
            Column {
                width: column.width
                spacing: 6
                Repeater {
                    model: pageLogic.accountIDs
                    delegate: SettingsInboxRow {
                        required property string modelData
                        width: column.width
                        logic: pageLogic.inboxRow(modelData)
                    }
                }
            }
            Item {
                implicitWidth: addButton.implicitWidth
                implicitHeight: addButton.implicitHeight + 6
                SymbolPillButton {
                    id: addButton
                    y: 6
                    kind: "secondary"
                    pillHeight: 32
                    symbol: "list-add-symbolic"
                    text: pageLogic.texts.addInbox
                    onClicked: pageLogic.addInbox()
                }
            }
        }
    }
    Component {
        id: appearanceItem
        Section {
            title: pageLogic.texts.appearance
            Item {
                width: column.width
                implicitHeight: Math.max(appearanceTexts.implicitHeight, picker.implicitHeight)
                Column {
                    id: appearanceTexts
                    anchors { left: parent.left; right: picker.left; rightMargin: 16; verticalCenter: parent.verticalCenter }
                    spacing: 4
                    Label { text: pageLogic.texts.lightOrDark; font: Typeface.emphasis; color: Appearance.colors.ink(0.92) }
                    Label {
                        width: parent.width
                        text: pageLogic.texts.appearanceDescription
                        font: Typeface.callout
                        color: Appearance.colors.ink(0.48)
                        wrapMode: Text.Wrap
                    }
                }
                AppearancePicker {
                    id: picker
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    model: page.model
                }
            }
        }
    }
    Component {
        id: inboxItem
        Section {
            title: pageLogic.texts.inbox
            Switches { section: "inbox" }
            QuietTextButton {
                visible: pageLogic.forgetLabel.length > 0
                text: pageLogic.forgetLabel
                textFont: Typeface.label
                onClicked: pageLogic.forgetSenderRules()
            }
        }
    }
    Component {
        id: newMailItem
        Section {
            title: pageLogic.texts.newMail
            Switches { section: "newMail" }
            PillButton {
                kind: "secondary"
                pillHeight: 32
                text: pageLogic.texts.showMe
                onClicked: pageLogic.previewNotch(page.Window.window && page.Window.window.mainMenu ? page.Window.window.mainMenu : null)
            }
        }
    }
    Component {
        id: claudeItem
        Column {
            spacing: 12
            SettingsSectionHeader { text: pageLogic.header(pageLogic.texts.claude) }
            ClaudeSection { width: column.width; model: page.model }
        }
    }
    Component {
        id: readingItem
        Section { title: pageLogic.texts.reading; Switches { section: "reading" } }
    }
    Component {
        id: writingItem
        Section {
            title: pageLogic.texts.writing
            Switches { section: "writing"; model: { pageLogic.items; return pageLogic.rows(section).slice(0, 1) } }
            Column {
                width: column.width
                spacing: 6
                Label { text: pageLogic.texts.signatures; font: Typeface.emphasis; color: Appearance.colors.ink(0.92) }
                Label {
                    width: parent.width
                    text: pageLogic.texts.signaturesDescription
                    font: Typeface.callout
                    color: Appearance.colors.ink(0.48)
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 1 }
                Repeater {
                    model: pageLogic.accountIDs
                    delegate: SignatureRow {
                        required property string modelData
                        width: column.width
                        rendering: page.rendering
                        logic: pageLogic.signatureRow(modelData)
                    }
                }
            }
            Switches { section: "writing"; model: { pageLogic.items; return pageLogic.rows(section).slice(1) } }
        }
    }
    Component {
        id: siblingItem
        Column {
            spacing: 12
            SettingsSectionHeader { text: pageLogic.header(pageLogic.texts.sibling) }
            Rectangle {
                width: column.width
                implicitHeight: promo.item ? promo.item.implicitHeight + 36 : 0
                visible: promo.item !== null
                radius: 16
                color: Appearance.colors.ink(0.05)
                clip: true
                ScreenSlot {
                    id: promo
                    anchors { fill: parent; margins: 18 }
                    view: "MarlunePromo"
                    properties: ({ model: page.model, compact: false })
                }
            }
        }
    }
    Component {
        id: privacyItem
        Section {
            title: pageLogic.texts.privacy
            Column {
                spacing: 8
                Repeater {
                    model: pageLogic.texts.privacyLines
                    delegate: Row {
                        required property string modelData
                        spacing: 8
                        Label {
                            // On the text's first baseline.
                            anchors.baseline: line.baseline
                            text: pageLogic.texts.privacyDot
                            color: Appearance.colors.ink(0.4)
                            Accessible.ignored: true
                        }
                        Label {
                            id: line
                            width: column.width - 16
                            text: modelData
                            font: Typeface.callout
                            color: Appearance.colors.ink(0.6)
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
    Component {
        id: footerItem
        Label { text: pageLogic.footer; font: Typeface.caption; color: Appearance.colors.ink(0.3) }
    }
}
