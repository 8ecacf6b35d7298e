import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.Design
import Solvane.Mailbox

// One attachment: its symbol, name and size, and a download mark that brightens on hover.
PressableButton {
    id: chip
    property string name
    property string sizeText
    property string symbol
    property string help
    text: help
    implicitHeight: 44
    implicitWidth: Math.min(260, row.implicitWidth + 24)

    background: Rectangle {
        radius: 12
        color: Appearance.colors.ink(chip.hovered ? 0.1 : 0.06)
    }
    contentItem: Item {
        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 12; anchors.rightMargin: 12
            spacing: 8
            SymbolIcon { symbol: chip.symbol; symbolSize: 13; color: Appearance.colors.ink(0.6) }
            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: chip.name
                    font: Typeface.font(12, Font.Medium)
                    color: Appearance.colors.ink(0.9)
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
                Label { text: chip.sizeText; font: Typeface.font(10.5); color: Appearance.colors.ink(0.45) }
            }
            SymbolIcon { symbol: ReaderSymbols.themeName("arrow.down.circle"); symbolSize: 12; color: Appearance.colors.ink(chip.hovered ? 0.8 : 0.3) }
        }
    }
    HelpTip { text: chip.help; shown: chip.hovered }
}
