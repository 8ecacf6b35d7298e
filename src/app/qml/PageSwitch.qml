import QtQuick
import Solvane.App
import Solvane.Design

// The content panel's page: add an account, settings, subscriptions, or the mailbox (message
// list beside the reader). The first three fade in and out with the standard motion; the
// mailbox comes and goes at once.
Item {
    id: pages
    required property AppModel model
    required property string page

    // A page that fades: it stays made while it fades out and is let go once it is clear. It
    // lies above the mailbox, which shows at once, so its fading out is seen over it.
    component FadingPage: ScreenSlot {
        required property string name
        readonly property bool shown: pages.page === name
        objectName: name + "Page"
        anchors.fill: parent
        z: 1
        active: shown || opacity > 0
        visible: opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
        properties: ({ model: pages.model })
    }

    FadingPage { name: "addAccount"; view: "AddAccountPage" }
    FadingPage { name: "settings"; view: "SettingsPage" }
    FadingPage { name: "subscriptions"; view: "SubscriptionsPage" }

    Item {
        objectName: "mailboxPage"
        anchors.fill: parent
        visible: pages.page === "mailbox"
        ScreenSlot {
            id: list
            width: 372
            height: parent.height
            active: parent.visible
            view: "MessageList"
            properties: ({ model: pages.model })
        }
        Hairline {
            id: divider
            vertical: true
            anchors { left: list.right; top: parent.top; bottom: parent.bottom }
        }
        ScreenSlot {
            anchors { left: divider.right; right: parent.right; top: parent.top; bottom: parent.bottom }
            active: parent.visible
            view: "ReaderArea"
            properties: ({ model: pages.model })
        }
    }
}
