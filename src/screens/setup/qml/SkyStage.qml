import QtQuick
import QtQuick.Shapes
import Solvane.Setup

// The onboarding's backdrop: our own sky, drawn as gradients in a rounded frame, drifting 8 %
// of its width to the left and back every 50 s unless motion is reduced or it is being drawn
// into an image. The content fills the stage.
Item {
    id: stage
    property bool reduceMotion: false
    property bool rendering: false
    default property alias content: holder.data

    property bool drift: false
    // The sky is 1.1 times the stage in both directions, anchored at the leading edge.
    property real skyX: drift ? -0.08 * width : 0
    readonly property real skyY: -0.04 * height
    readonly property real skyW: 1.1 * width
    readonly property real skyH: 1.1 * height

    Behavior on skyX {
        enabled: stage.drift
        NumberAnimation { duration: 50000; easing.type: Easing.InOutSine }
    }

    Component.onCompleted: drift = StageGeometry.animates(reduceMotion, rendering)

    // Reversing forever: when the sky has reached one end it sets off for the other.
    Timer {
        interval: 50000
        repeat: true
        running: StageGeometry.animates(stage.reduceMotion, stage.rendering)
        onTriggered: stage.drift = !stage.drift
    }

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: stage.skyX + stage.skyW * 0.2; y1: stage.skyY
                x2: stage.skyX + stage.skyW * 0.8; y2: stage.skyY + stage.skyH
                GradientStop { position: 0.0; color: "#2f6fd6" }
                GradientStop { position: 0.45; color: "#5d9cf0" }
                GradientStop { position: 0.8; color: "#9cc6f7" }
                GradientStop { position: 1.0; color: "#f4d8c4" }
            }
            PathSvg { path: StageGeometry.roundedRectPath(stage.width, stage.height, 14) }
        }
        // Soft light and two banks of cloud; kept clear of the corners.
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: stage.skyX + stage.skyW * 0.72; centerY: stage.skyY + stage.skyH * 0.3
                centerRadius: stage.skyW * 0.35
                focalX: centerX; focalY: centerY
                GradientStop { position: 0.0; color: "#66ffffff" }
                GradientStop { position: 1.0; color: "#00ffffff" }
            }
            PathSvg { path: StageGeometry.roundedRectPath(stage.width, stage.height, 14) }
        }
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: stage.skyX + stage.skyW * 0.3; centerY: stage.skyY + stage.skyH * 0.82
                centerRadius: stage.skyW * 0.3
                focalX: centerX; focalY: centerY
                GradientStop { position: 0.0; color: "#73ffffff" }
                GradientStop { position: 1.0; color: "#00ffffff" }
            }
            PathSvg { path: StageGeometry.roundedRectPath(stage.width, stage.height, 14) }
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
