import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.App

// The window's menu bar, drawn from the menu's table. Each menu asks the menu's rule afresh
// as it opens; the shortcuts are not Qt shortcuts (the window's key filter fires them), so the
// keys are only shown here.
MenuBar {
    id: bar
    required property MainMenu mainMenu

    Component {
        id: entry
        MenuItem {
            id: item
            property int command: -1
            property string shortcutText
            property int revision: bar.mainMenu.revision
            text: { revision; return bar.mainMenu.titleOf(command) }
            enabled: { revision; return bar.mainMenu.isEnabled(command) }
            onTriggered: bar.mainMenu.trigger(command)
            Accessible.name: text
            Accessible.description: shortcutText
            contentItem: RowLayout {
                spacing: 24
                opacity: item.enabled ? 1 : 0.4
                Label { text: item.text; Layout.fillWidth: true }
                Label { text: item.shortcutText; opacity: 0.55; visible: text.length > 0 }
            }
        }
    }
    Component { id: separator; MenuSeparator {} }
    Component {
        id: menuComponent
        Menu {
            onAboutToShow: bar.mainMenu.menuOpened()
        }
    }

    Component.onCompleted: {
        for (const spec of mainMenu.menus) {
            const menu = menuComponent.createObject(null, { title: spec.title })
            for (const line of spec.items) {
                menu.addItem(line.separator
                             ? separator.createObject(null)
                             : entry.createObject(null, { command: line.command, shortcutText: line.shortcut }))
            }
            bar.addMenu(menu)
        }
    }
}
