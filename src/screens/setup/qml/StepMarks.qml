import QtQuick
import Solvane.Setup

// Three dots; the current one is a short white bar.
Row {
    id: marks
    required property int current
    property bool reduceMotion: false
    // Only changes of the current step animate, never the first picture.
    property bool settled: false
    Component.onCompleted: settled = true
    spacing: 6
    Accessible.role: Accessible.Indicator
    Accessible.name: StageGeometry.stepMarksName(current)

    Repeater {
        model: StageGeometry.dotCount
        Rectangle {
            required property int index
            height: 6
            radius: 3
            color: "white"
            width: StageGeometry.dotWidth(index, marks.current)
            opacity: StageGeometry.dotOpacity(index, marks.current)
            Behavior on width { enabled: marks.settled; NumberAnimation { duration: marks.reduceMotion ? 150 : 320; easing.type: marks.reduceMotion ? Easing.InOutQuad : Easing.OutCubic } }
            Behavior on opacity { enabled: marks.settled; NumberAnimation { duration: marks.reduceMotion ? 150 : 320; easing.type: marks.reduceMotion ? Easing.InOutQuad : Easing.OutCubic } }
        }
    }
}
