import QtQuick
import QtQuick.Controls
import Solvane.Design
import Solvane.Setup

// A white two-part heading set straight on the sky.
Column {
    id: heading
    required property string title
    required property string line
    spacing: 14

    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, heading.parent ? heading.parent.width : implicitWidth)
        text: heading.title
        font.pixelSize: 46
        font.family: Typeface.family
        font.bold: true
        font.letterSpacing: -1.1
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: StagePalette.onSky
    }
    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, 460)
        text: heading.line
        font.pixelSize: 16
        font.family: Typeface.family
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: StagePalette.onSkySoft
    }
}
