import QtQuick
import QtQuick.Controls

// A pill button of the open card: black on white when prominent, light on a faint pill else.
Item {
    id: button
    required property string title
    property string symbol: ""
    property bool prominent: false
    signal clicked()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: button.clicked()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, button.prominent ? (hover.hovered ? 0.85 : 1.0)
                                                 : (hover.hovered ? 0.22 : 0.14))
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Image {
            visible: button.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            source: button.symbol !== "" ? "assets/" + button.symbol + ".svg" : ""
            sourceSize: Qt.size(11, 11)
            opacity: button.prominent ? 1 : 0.92
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: button.prominent ? "black" : Qt.rgba(1, 1, 1, 0.92)
        }
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: button.clicked() }
}
