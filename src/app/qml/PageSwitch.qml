import QtQuick
import Solvane.App
import Solvane.Design

// The content panel's page: add an account, settings, subscriptions, or the mailbox (message
// list beside the reader).
Item {
    id: pages
    required property AppModel model
    required property string page

    ScreenSlot {
        anchors.fill: parent
        active: pages.page === "addAccount"
        visible: active
        view: "AddAccountPage"
        properties: ({ model: pages.model })
    }
    ScreenSlot {
        anchors.fill: parent
        active: pages.page === "settings"
        visible: active
        view: "SettingsPage"
        properties: ({ model: pages.model })
    }
    ScreenSlot {
        anchors.fill: parent
        active: pages.page === "subscriptions"
        visible: active
        view: "SubscriptionsPage"
        properties: ({ model: pages.model })
    }
    Item {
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
