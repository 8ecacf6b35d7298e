import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// One sidebar row: icon (a symbol or a service's tile), title shortened in the middle, and
// a count, shortcut, text or check mark at its right end.
PressableButton {
    id: row
    property string title
    property string trailingKind: "none"
    property string trailingText
    property bool selected: false
    property bool quiet: false
    property real indent: 0
    property bool emphasized: false
    property string symbol
    property bool symbolQuiet: false
    property string markProvider
    property real tileSize: 22
    property bool attention: false
    property string help

    implicitHeight: 34
    text: title
    Accessible.name: trailingKind === "count" ? title + ", " + trailingText : title
    Accessible.description: help
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.selected: selected

    HelpTip { text: row.help; shown: row.hovered }

    background: Rectangle {
        radius: 10
        color: Appearance.colors.ink(SidebarLook.fillOpacity(row.selected, row.hovered))
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
    }
    contentItem: Item {
        Item {
            id: icon
            x: SidebarLook.leadingPadding(row.indent)
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            SymbolIcon {
                anchors.centerIn: parent
                visible: row.markProvider.length === 0
                symbol: SidebarLook.icon(row.symbol)
                symbolSize: 15
                color: Appearance.colors.ink(SidebarLook.symbolOpacity(row.symbolQuiet))
            }
            // Made only for the rows that show a service's mark.
            Loader {
                id: tile
                anchors.centerIn: parent
                active: row.markProvider.length > 0
                visible: active
                sourceComponent: ProviderMarkTile {
                    provider: row.markProvider
                    size: row.tileSize
                }
            }
            Rectangle {
                visible: row.attention && tile.visible
                width: 6
                height: 6
                radius: 3
                color: Appearance.colors.danger
                x: tile.x + tile.width - width + 2
                y: tile.y - 2
            }
        }
        Basic.Label {
            id: label
            anchors { left: icon.right; leftMargin: 10; verticalCenter: parent.verticalCenter
                      right: trailing.left; rightMargin: 6 }
            text: row.title
            font: Typeface.font(14, SidebarLook.semibold(row.selected, row.emphasized) ? Font.DemiBold : Font.Medium)
            color: Appearance.colors.ink(SidebarLook.titleOpacity(row.selected, row.quiet))
            elide: Text.ElideMiddle
            maximumLineCount: 1
            Accessible.ignored: true
        }
        Item {
            id: trailing
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            width: row.trailingKind === "none" ? 0 : (row.trailingKind === "check" ? check.width : value.implicitWidth)
            height: 20
            Basic.Label {
                id: value
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                visible: row.trailingKind === "count" || row.trailingKind === "shortcut" || row.trailingKind === "text"
                text: row.trailingText
                font: row.trailingKind === "count" ? Typeface.font(12.5, Font.Medium) : Typeface.font(12, Font.Medium)
                color: Appearance.colors.ink(row.trailingKind === "count" ? 0.45 : 0.4)
                Accessible.ignored: true
            }
            // Made only for the rows that show a check mark.
            Loader {
                id: check
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                active: row.trailingKind === "check"
                visible: active
                sourceComponent: SymbolIcon {
                    symbol: SidebarLook.icon("checkmark")
                    symbolSize: 11.5
                    color: Appearance.colors.ink(0.85)
                }
            }
        }
    }
}
