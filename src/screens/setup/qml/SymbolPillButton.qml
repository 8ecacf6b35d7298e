import QtQuick
import Solvane.Design

// A pill button whose label is a symbol followed by its title, the pair centred.
PillButton {
    id: pill
    property string symbol
    property real symbolSize: 11
    implicitWidth: content.implicitWidth + 2 * PillButtonStyle.horizontalPadding(pillHeight)
    contentItem: Item {
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: pill.symbol
                symbolSize: pill.symbolSize
                color: title.color
            }
            Text {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                text: pill.text
                font: Typeface.label
                color: PillButtonStyle.inverseText(pill.kind)
                       ? Appearance.colors.inverseInk(PillButtonStyle.textOpacity(pill.kind))
                       : Appearance.colors.ink(PillButtonStyle.textOpacity(pill.kind))
                Accessible.ignored: true
            }
        }
    }
}
