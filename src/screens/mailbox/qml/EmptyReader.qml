import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.App
import Solvane.Design
import Solvane.Mailbox

// The placeholder with no message open: caught up, or the keys that work without one.
Item {
    id: empty
    required property AppModel appModel
    readonly property bool caughtUp: state.caughtUp

    EmptyReaderState { id: state; appModel: empty.appModel }

    ColumnLayout {
        anchors.fill: parent
        spacing: 14
        Item { Layout.fillHeight: true; Layout.preferredHeight: 1 }
        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            symbol: ReaderSymbols.themeName("envelope")
            symbolSize: 34
            color: Appearance.colors.ink(0.28)
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            visible: empty.caughtUp
            text: state.caughtUpText
            font: Typeface.font(17, Font.DemiBold)
            color: Appearance.colors.ink(0.8)
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            visible: state.showsSiblingLink
            text: state.siblingLinkText
            font: Typeface.callout
            color: Appearance.colors.ink(0.5)
            Accessible.role: Accessible.Link
            Accessible.name: text
            Accessible.onPressAction: ReaderActions.openLink(empty.appModel.siblingAppPageURL)
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: ReaderActions.openLink(empty.appModel.siblingAppPageURL)
            }
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            visible: !empty.caughtUp
            text: state.nothingOpenText
            font: Typeface.font(15, Font.Medium)
            color: Appearance.colors.ink(0.55)
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            visible: !empty.caughtUp
            spacing: 14
            Repeater {
                model: state.keyHints
                delegate: RowLayout {
                    required property var modelData
                    spacing: 5
                    KeyCap { text: modelData.key }
                    Label { text: modelData.label; font: Typeface.caption; color: Appearance.colors.ink(0.42) }
                }
            }
        }
        Item { Layout.fillHeight: true; Layout.preferredHeight: 2 }
    }
}
