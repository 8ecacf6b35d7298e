import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.Design
import Solvane.Setup

// The headline, the intro, one tile per service, the privacy line and the way out.
ColumnLayout {
    id: picker
    required property AddAccountPageState logic
    signal chose(string id)
    signal leave()
    spacing: 30

    ColumnLayout {
        spacing: 12
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: picker.logic.headline
            font: Typeface.hero
            color: Appearance.colors.ink(0.97)
            wrapMode: Text.WordWrap
        }
        Label {
            Layout.fillWidth: true
            text: picker.logic.intro
            font: Typeface.font(15)
            color: Appearance.colors.ink(0.55)
            wrapMode: Text.WordWrap
        }
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 3
        columnSpacing: 8
        rowSpacing: 8
        Repeater {
            model: picker.logic.tiles
            ProviderTile {
                required property var modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 10
                Layout.minimumWidth: 10
                tile: modelData
                onClicked: picker.chose(modelData.id)
            }
        }
    }

    RowLayout {
        spacing: 8
        SymbolIcon { symbol: "system-lock-screen-symbolic"; symbolSize: 11; color: Appearance.colors.ink(0.4) }
        Label {
            Layout.fillWidth: true
            text: picker.logic.privacyLine
            font: Typeface.caption
            color: Appearance.colors.ink(0.4)
            wrapMode: Text.WordWrap
        }
    }

    PillButton {
        visible: picker.logic.leaveTitle.length > 0
        kind: "secondary"
        pillHeight: 32
        text: picker.logic.leaveTitle
        onClicked: picker.leave()
        Shortcut {
            sequence: "Escape"
            enabled: parent.visible && parent.enabled
            onActivated: picker.leave()
        }
    }
}
