import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Solvane.Design
import Solvane.Mailbox

// What the pane shows with nothing to list, a third of the way down.
Item {
    id: root
    required property MessageListState listState
    readonly property string which: listState.emptyCase

    ColumnLayout {
        anchors.fill: parent
        spacing: 10
        Item { Layout.fillHeight: true }
        SymbolIcon {
            visible: root.which === "plain"
            Layout.alignment: Qt.AlignHCenter
            name: ListTexts.icon(root.listState.emptyIcon)
            symbolSize: 22
            color: Appearance.colors.ink(0.35)
        }
        Basic.BusyIndicator {
            visible: root.which === "fetching"
            running: visible
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
        }
        Basic.Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: root.width - 40
            text: root.listState.emptyTitle
            font: root.which === "fetching" ? Typeface.callout : Typeface.emphasis
            color: Appearance.colors.ink(root.which === "noMatch" ? 0.6
                              : root.which === "fetching" ? 0.5 : 0.7)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Basic.Label {
            visible: text.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: root.width - 40
            text: root.listState.emptyDetail
            font: Typeface.callout
            color: Appearance.colors.ink(root.which === "noMatch" ? 0.42 : 0.45)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Item { Layout.fillHeight: true }
        Item { Layout.fillHeight: true }
    }
}
