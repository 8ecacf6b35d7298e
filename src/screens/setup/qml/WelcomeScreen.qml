import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.Setup

// The first step: our mark, gently floating, the promise and "Get Started".
Item {
    id: screen
    signal next()
    property bool reduceMotion: false
    property bool rendering: false

    property bool shown: false
    property bool floating: false
    readonly property bool animated: StageGeometry.animates(reduceMotion, rendering)

    // Fades in while rising the 14 points to its place.
    opacity: shown ? 1 : 0
    property real sink: shown ? 0 : 14
    transform: Translate { y: screen.sink }
    Behavior on opacity { enabled: screen.animated; NumberAnimation { duration: 800; easing.type: Easing.OutCubic } }
    Behavior on sink { enabled: screen.animated; NumberAnimation { duration: 800; easing.type: Easing.OutCubic } }

    Component.onCompleted: {
        if (!animated) {
            shown = true
            return
        }
        appear.start()
    }
    SequentialAnimation {
        id: appear
        PauseAnimation { duration: 150 }
        ScriptAction { script: screen.shown = true }
    }
    // The mark rises 9 points in 3.2 s and sinks back, for as long as the screen is shown.
    SequentialAnimation {
        running: screen.animated && screen.visible
        loops: Animation.Infinite
        NumberAnimation { target: markShift; property: "y"; from: 4; to: -5; duration: 3200; easing.type: Easing.InOutSine }
        NumberAnimation { target: markShift; property: "y"; from: -5; to: 4; duration: 3200; easing.type: Easing.InOutSine }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Item { Layout.fillHeight: true }
        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 116
            Layout.preferredHeight: 116
            Layout.bottomMargin: 36
            source: "assets/AppMark.svg"
            sourceSize: Qt.size(232, 232)
            smooth: true
            mipmap: true
            transform: Translate { id: markShift; y: StageGeometry.markOffset(screen.floating) }
            Accessible.role: Accessible.Graphic
            Accessible.name: "Solvane"
        }
        StageHeading {
            Layout.alignment: Qt.AlignHCenter
            title: OnboardingTexts.welcomeTitle
            line: OnboardingTexts.welcomeLine
        }
        StageButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 34
            title: OnboardingTexts.welcomeButton
            onClicked: screen.next()
        }
        Item { Layout.fillHeight: true }
        StepMarks {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 30
            current: 0
            reduceMotion: screen.reduceMotion
        }
    }
}
