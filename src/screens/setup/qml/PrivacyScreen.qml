import QtQuick
import QtQuick.Layouts
import Solvane.Setup

// The second step: mail comes straight from the provider to this computer.
Item {
    id: screen
    signal next()
    property bool reduceMotion: false
    property bool rendering: false

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        spacing: 0
        Item { Layout.fillHeight: true }
        StageHeading {
            Layout.alignment: Qt.AlignHCenter
            title: OnboardingTexts.privacyTitle
            line: OnboardingTexts.privacyLine
        }
        RouteCard {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 34
            Layout.preferredWidth: 540
            reduceMotion: screen.reduceMotion
            rendering: screen.rendering
        }
        StageButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 34
            title: OnboardingTexts.privacyButton
            onClicked: screen.next()
        }
        Item { Layout.fillHeight: true }
        StepMarks {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 30
            current: 1
            reduceMotion: screen.reduceMotion
        }
    }
}
