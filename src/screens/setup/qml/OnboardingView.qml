import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.App
import Solvane.Design
import Solvane.Setup

// The first-run flow on its sky: welcome, privacy, adding an inbox, ready.
Item {
    id: view
    property AppModel model: null
    property bool rendering: false
    // For pictures of one step; the flow itself always starts at welcome.
    property int initialStep: 0

    OnboardingState {
        id: flow
        app: view.model
        Component.onCompleted: goToStep(view.initialStep)
    }

    WindowGlass { anchors.fill: parent }

    SkyStage {
        anchors.fill: parent
        anchors.margins: 8
        reduceMotion: Motion.reduceMotion
        rendering: view.rendering

        Loader {
            id: current
            anchors.fill: parent
            sourceComponent: [welcome, privacy, add, ready][flow.step]
            // A new step rises 10 points into place while it fades in.
            onLoaded: if (!view.rendering) entrance.restart()
            transform: Translate { id: rise }
            ParallelAnimation {
                id: entrance
                NumberAnimation { target: current.item; property: "opacity"; from: 0; to: 1; duration: Motion.standardDuration; easing: Motion.standardEasing }
                NumberAnimation { target: rise; property: "y"; from: 10; to: 0; duration: Motion.standardDuration; easing: Motion.standardEasing }
            }
        }
    }

    Component {
        id: welcome
        WelcomeScreen { reduceMotion: Motion.reduceMotion; rendering: view.rendering; onNext: flow.goToStep(1) }
    }
    Component {
        id: privacy
        PrivacyScreen { reduceMotion: Motion.reduceMotion; rendering: view.rendering; onNext: flow.goToStep(2) }
    }
    Component {
        id: ready
        ReadyScreen { app: view.model; rendering: view.rendering; onAddAnother: flow.goToStep(2); onFinish: flow.finish() }
    }
    Component {
        id: add
        ColumnLayout {
            spacing: 0
            Item { Layout.fillHeight: true; Layout.minimumHeight: 28 }
            Item {
                id: slot
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 700
                // Shrinks below the page's height when the spaces around it reach their least.
                Layout.preferredHeight: page.contentHeight
                Layout.minimumHeight: 0
                SoftShadow { target: card; color: StagePalette.cardShadow; radius: 40; offsetY: 20 }
                Rectangle {
                    id: card
                    width: 700
                    // As tall as the page at this width, never taller than the room it is given.
                    height: StageGeometry.upToOfferedHeight(slot.height, page.contentHeight)
                    radius: 26
                    color: StagePalette.card
                    clip: true
                    // White in both appearances, so everything on it keeps the light look.
                    Appearance.light: true
                    AddAccountPage {
                        id: page
                        anchors.fill: parent
                        model: view.model
                        title: flow.addTitle
                        subtitle: flow.addSubtitle
                        hasCancel: true
                        compact: true
                        rendering: view.rendering
                        onCancelled: flow.backFromAdd()
                    }
                }
            }
            Item { Layout.fillHeight: true; Layout.minimumHeight: 20 }
            StepMarks {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 30
                current: 2
                reduceMotion: Motion.reduceMotion
            }
        }
    }
}
