import QtQuick
import QtQuick.Window
import Solvane.App
import Solvane.Design

// The main window's root view: onboarding alone, or the sidebar and content panel with the
// compose, signature and toast layers above them.
Window {
    id: window
    required property MainWindowController shell
    required property AppModel model
    // Set once start-up has built the menu.
    property MainMenu mainMenu: null
    color: Appearance.colors.windowBase
    title: "Solvane"

    WindowGlass { anchors.fill: parent }

    Loader {
        id: menuBar
        active: window.mainMenu !== null && !window.model.onboarding
        anchors { left: parent.left; right: parent.right; top: parent.top }
        sourceComponent: MainMenuBar { mainMenu: window.mainMenu }
    }

    ScreenSlot {
        anchors.fill: parent
        active: window.model.onboarding
        visible: active
        view: "OnboardingView"
        properties: ({ model: window.model })
        opacity: active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
    }

    Item {
        id: main
        anchors { fill: parent; topMargin: menuBar.item ? menuBar.item.height : 0 }
        visible: !window.model.onboarding

        ScreenSlot {
            id: sidebar
            x: 0; y: 0
            width: 236
            height: parent.height
            view: "Sidebar"
            properties: ({ model: window.model })
        }

        Rectangle {
            id: panel
            anchors { left: sidebar.right; top: parent.top; right: parent.right; bottom: parent.bottom
                      topMargin: 8; rightMargin: 8; bottomMargin: 8 }
            radius: 14
            color: Appearance.colors.panelFill
            clip: true
            PageSwitch {
                anchors.fill: parent
                model: window.model
                page: window.shell.page
            }
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "transparent"
                border.width: 1
                border.color: Appearance.colors.panelStroke
            }
        }

        ScreenSlot {
            anchors.fill: parent
            active: window.model.composing
            view: "ComposeOverlay"
            properties: ({ model: window.model, draftID: window.model.compose.id })
            opacity: active ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        }

        ScreenSlot {
            anchors.fill: parent
            active: window.shell.showsHandSignature
            view: "HandSignatureOverlay"
            properties: ({ model: window.model, accountID: window.model.handSignatureAccount })
            opacity: active ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        }

        ToastView {
            anchors.fill: parent
            toastId: window.model.hasToast ? window.model.toast.id : ""
            message: window.model.toast.message
            actionTitle: window.model.toast.actionTitle
            hasAction: window.shell.toastHasAction
            countdownStart: window.model.toast.hasCountdown ? window.model.toast.countdownStart : undefined
            countdownEnd: window.model.toast.hasCountdown ? window.model.toast.countdownEnd : undefined
            onActionTriggered: window.model.runToastAction()
        }
    }
}
