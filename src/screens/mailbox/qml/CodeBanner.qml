import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.App
import Solvane.Design
import Solvane.Mailbox

// The sign-in code of the message with a Copy button.
Rectangle {
    id: banner
    required property AppModel appModel
    property string code
    property string displayedCode
    radius: 16
    color: Appearance.colors.ink(0.07)
    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16; anchors.rightMargin: 16; anchors.topMargin: 12; anchors.bottomMargin: 12
        spacing: 14
        SymbolIcon { symbol: ReaderSymbols.themeName("key.horizontal"); symbolSize: 14; color: Appearance.colors.ink(0.6) }
        ColumnLayout {
            spacing: 1
            Label {
                text: "Sign-in code"
                font.family: Typeface.sectionHeader.family
                font.pointSize: Typeface.sectionHeader.pointSize
                font.weight: Typeface.sectionHeader.weight
                font.capitalization: Font.AllUppercase
                font.letterSpacing: 0.9
                color: Appearance.colors.ink(0.42)
            }
            TextEdit {
                text: banner.displayedCode
                font: Typeface.font(24, Font.DemiBold)
                color: Appearance.colors.ink(0.97)
                readOnly: true
                selectByMouse: true
                Accessible.name: text
            }
        }
        Item { Layout.fillWidth: true }
        SymbolPill {
            kind: "primary"
            pillHeight: 32
            text: "Copy"
            symbol: ReaderSymbols.themeName("doc.on.doc")
            onClicked: banner.appModel.copyCode(banner.code)
        }
    }
}
