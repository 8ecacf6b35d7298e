import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.Design
import Solvane.Mailbox

// The offer to show the remote images a message refers to.
Rectangle {
    id: bar
    signal showImages()
    implicitHeight: 32
    implicitWidth: row.implicitWidth + 28
    radius: height / 2
    color: "#EAE7DF"
    readonly property color foreground: Qt.rgba(Appearance.colors.paperText.r, Appearance.colors.paperText.g, Appearance.colors.paperText.b, 0.75)

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 10
        SymbolIcon { symbol: ReaderSymbols.themeName("eye.slash"); symbolSize: 11; color: bar.foreground }
        Label {
            text: "Images are hidden, so the sender can't see you opened this."
            font: Typeface.font(12)
            color: bar.foreground
        }
        Label {
            text: "<u>Show images</u>"
            font: Typeface.font(12, Font.DemiBold)
            textFormat: Text.StyledText
            color: bar.foreground
            Accessible.role: Accessible.Button
            Accessible.name: "Show images"
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: bar.showImages()
            }
        }
    }
}
