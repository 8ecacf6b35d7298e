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
            onTapped: menu.popup()
        }
    }

    PressableButton {
        id: fold
        visible: item.kind === "provider" && item.showsFold
        anchors { right: parent.right; rightMargin: item.foldPadding; verticalCenter: parent.verticalCenter }
        width: 26
        height: 30
        text: item.help
        Accessible.name: item.help
        HelpTip { text: item.help; shown: fold.hovered }
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                symbol: SidebarLook.icon("chevron.down")
                symbolSize: 10
                color: Colors.ink(0.4)
                rotation: item.chevronRotation
                Behavior on rotation { NumberAnimation { duration: item.sidebar.foldDuration; easing: item.sidebar.foldEasing } }
            }
        }
        onClicked: item.sidebar.toggleFold(item.index)
    }

    Basic.Menu {
        id: menu
        Repeater {
            model: item.menu
            Basic.MenuItem {
                required property int index
                required property string modelData
                text: modelData
                onTriggered: {
                    if (item.kind === "provider")
                        item.sidebar.selectRow(item.index)
                    else if (index === 0)
                        item.sidebar.newMessageFrom(item.index)
                    else
                        item.sidebar.checkMail(item.index)
                }
            }
        }
    }
}
