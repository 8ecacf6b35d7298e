import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// One row of the "Inboxes" section: a service's foldable row or an account's row, with its
// context menu. Account rows of a folded group close to nothing with the sidebar's spring.
Item {
    id: item
    required property int index
    required property string kind
    required property string key
    required property string provider
    required property string title
    required property string trailingKind
    required property string trailingText
    required property bool emphasized
    required property real indent
    required property real tileSize
    required property bool shown
    required property string help
    required property bool hasProblem
    required property var menu
    required property bool collapsed
    required property bool showsFold
    required property real foldPadding
    required property real chevronRotation
    required property SidebarState sidebar

    width: parent ? parent.width : 0
    height: shown ? 34 : 0
    opacity: shown ? 1 : 0
    clip: true
    visible: height > 0
    Behavior on height { NumberAnimation { duration: item.sidebar.foldDuration; easing: item.sidebar.foldEasing } }
    Behavior on opacity { NumberAnimation { duration: item.sidebar.foldDuration; easing: item.sidebar.foldEasing } }

    SidebarRow {
        id: row
        width: parent.width
        height: 34
        title: item.title
        trailingKind: item.trailingKind
        trailingText: item.trailingText
        emphasized: item.emphasized
        indent: item.indent
        markProvider: item.provider
        tileSize: item.tileSize
        attention: item.hasProblem
        help: item.kind === "account" ? item.help : ""
        onClicked: item.sidebar.selectRow(item.index)
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: {
                contextMenu.active = true
                contextMenu.item.popup()
            }
        }
    }

    // The fold button, made only for the service rows that show it.
    // Inside a slot `item` names what the slot made: the row is `group` there.
    Loader {
        id: foldSlot
        readonly property Item group: item
        active: item.kind === "provider" && item.showsFold
        anchors { right: parent.right; rightMargin: item.foldPadding; verticalCenter: parent.verticalCenter }
        sourceComponent: PressableButton {
            id: fold
            width: 26
            height: 30
            text: foldSlot.group.help
            Accessible.name: foldSlot.group.help
            HelpTip { text: foldSlot.group.help; shown: fold.hovered }
            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: SidebarLook.icon("chevron.down")
                    symbolSize: 10
                    color: Appearance.colors.ink(0.4)
                    rotation: foldSlot.group.chevronRotation
                    Behavior on rotation { NumberAnimation { duration: foldSlot.group.sidebar.foldDuration; easing: foldSlot.group.sidebar.foldEasing } }
                }
            }
            onClicked: foldSlot.group.sidebar.toggleFold(foldSlot.group.index)
        }
    }

    // The context menu, made the first time it is asked for: a sidebar holds a row per account.
    Loader {
        id: contextMenu
        readonly property Item group: item
        active: false
        sourceComponent: Basic.Menu {
            Repeater {
                model: contextMenu.group.menu
                Basic.MenuItem {
                    required property int index
                    required property string modelData
                    text: modelData
                    onTriggered: {
                        if (contextMenu.group.kind === "provider")
                            contextMenu.group.sidebar.selectRow(contextMenu.group.index)
                        else if (index === 0)
                            contextMenu.group.sidebar.newMessageFrom(contextMenu.group.index)
                        else
                            contextMenu.group.sidebar.checkMail(contextMenu.group.index)
                    }
                }
            }
        }
    }
}
