import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.Design
import Solvane.Setup

// A white card: mail travels from the services straight to this computer, past the server we
// do not have.
Item {
    id: card
    property bool reduceMotion: false
    property bool rendering: false
    property bool travel: false
    // White in both appearances, so the marks on it keep their light look.
    Appearance.light: true

    implicitWidth: 540
    implicitHeight: content.implicitHeight + 52

    Component.onCompleted: travel = StageGeometry.animates(reduceMotion, rendering)

    SoftShadow { target: face; color: StagePalette.cardShadow; radius: 34; offsetY: 18 }
    Rectangle {
        id: face
        anchors.fill: parent
        radius: 24
        color: StagePalette.card
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: 26
        anchors.bottomMargin: 26
        spacing: 18

        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            Column {
                spacing: 8
                Repeater {
                    model: OnboardingTexts.routeServices
                    ServiceMark { required property string modelData; providerID: modelData; size: 34 }
                }
            }
            Column {
                Layout.fillWidth: true
                Layout.leftMargin: 18
                Layout.rightMargin: 18
                spacing: 10
                Item {
                    id: track
                    width: parent.width
                    height: 24
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 4
                        radius: 2
                        color: Qt.rgba(StagePalette.accent.r, StagePalette.accent.g, StagePalette.accent.b, 0.18)
                    }
                    Rectangle {
                        id: envelope
                        width: 30
                        height: 22
                        radius: 11
                        anchors.verticalCenter: parent.verticalCenter
                        color: StagePalette.accent
                        x: StageGeometry.travelOffset(false, card.rendering, track.width)
                        Image {
                            anchors.centerIn: parent
                            source: "assets/Envelope.svg"
                            sourceSize: Qt.size(17, 13)
                        }
                    }
                    // From the services' side to the computer's in 1.8 s, easing in and out, then
                    // again from the start; never backwards.
                    NumberAnimation {
                        target: envelope
                        property: "x"
                        from: 0
                        to: StageGeometry.travelOffset(true, false, track.width)
                        duration: 1800
                        easing.type: Easing.InOutQuad
                        loops: Animation.Infinite
                        running: card.travel && track.width > 0
                    }
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: OnboardingTexts.routeCaption
                    font.pixelSize: 12 // whole pixels only: 11.5 rounds up
                    font.family: Typeface.family
                    font.weight: Font.Medium
                    color: StagePalette.softInk
                }
            }
            Column {
                Layout.preferredWidth: 96
                spacing: 10
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "assets/Laptop.svg"
                    sourceSize: Qt.size(66, 46)
                    Accessible.ignored: true
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: OnboardingTexts.routeComputer
                    font.pixelSize: 13
                    font.family: Typeface.family
                    font.weight: Font.DemiBold
                    color: StagePalette.ink
                }
            }
        }

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: missing.implicitWidth + 32
            implicitHeight: 36
            radius: 18
            color: StagePalette.inset
            Row {
                id: missing
                anchors.centerIn: parent
                spacing: 10
                Image { source: "assets/ServerRack.svg"; sourceSize: Qt.size(15, 15); anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: OnboardingTexts.routeServer
                    font.pixelSize: 13
                    font.family: Typeface.family
                    font.strikeout: true
                    color: StagePalette.softInk
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    text: OnboardingTexts.routeNoServer
                    font.pixelSize: 13
                    font.family: Typeface.family
                    font.weight: Font.DemiBold
                    color: StagePalette.ink
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 7
            Image { source: "assets/Lock.svg"; sourceSize: Qt.size(9, 11); anchors.verticalCenter: parent.verticalCenter }
            Label {
                text: OnboardingTexts.routeNote
                font.pixelSize: 12
                font.family: Typeface.family
                color: StagePalette.softInk
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
