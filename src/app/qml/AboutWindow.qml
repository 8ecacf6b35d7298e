import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// "About Solvane": a small window of its own, so the main window's keys stay with the main
// window while it is open.
Window {
    id: about
    required property string versionLine
    title: qsTr("About Solvane")
    width: 320
    height: 180
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Dialog

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 6
        Label {
            text: "Solvane"
            font.pixelSize: 20
            font.weight: Font.Bold
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: about.versionLine
            Layout.alignment: Qt.AlignHCenter
        }
        Button {
            text: "OK"
            Layout.alignment: Qt.AlignHCenter
            onClicked: about.close()
        }
    }
}
