import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.App
import Solvane.Design

// The window's menu bar, drawn from the menu's table on the window's glass. Each menu asks
// the menu's rule afresh as it opens; the shortcuts are not Qt shortcuts (the window's key
// filter fires them), so the keys are only shown here.
MenuBar {
    id: bar
    required property MainMenu mainMenu

    background: Item { implicitHeight: 26 }
    delegate: MenuBarItem {
        id: title
        font: Typeface.label
        contentItem: Label {
            text: title.text
            font: title.font
            color: Appearance.colors.ink(0.85)
        }
        background: Rectangle {
            radius: 6
            color: title.highlighted ? Appearance.colors.ink(0.08) : "transparent"
        }
    }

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
            font: Typeface.callout
            leftPadding: 12
            rightPadding: 12
            Accessible.name: text
            Accessible.description: shortcutText
            contentItem: RowLayout {
                spacing: 24
                opacity: item.enabled ? 1 : 0.35
                Label { text: item.text; font: item.font; color: Appearance.colors.ink(0.9); Layout.fillWidth: true }
                Label {
                    text: item.shortcutText
                    font: Typeface.captionDigits
                    color: Appearance.colors.ink(0.5)
                    visible: text.length > 0
                }
            }
            background: Rectangle {
                implicitWidth: 240
                implicitHeight: 26
                radius: 5
                color: item.highlighted && item.enabled ? Appearance.colors.ink(0.08) : "transparent"
            }
        }
    }
    Component {
        id: separator
        MenuSeparator {
            contentItem: Rectangle { implicitHeight: 1; color: Appearance.colors.hairline }
        }
    }
    Component {
        id: menuComponent
        Menu {
            id: menu
            // The menu's lines, made into items the first time it opens: the window shows
            // only the titles until then.
            property var lines: []
            property bool filled: false
            onAboutToShow: {
                if (!filled) {
                    filled = true
                    for (const line of lines)
                        menu.addItem(line.separator
                                     ? separator.createObject(menu)
                                     : entry.createObject(menu, { command: line.command, shortcutText: line.shortcut }))
                }
                bar.mainMenu.menuOpened()
            }
            background: Rectangle {
                implicitWidth: 260
                radius: 8
                color: Appearance.colors.card
                border.color: Appearance.colors.border
            }
        }
    }

    // Everything made here gets a parent: an object made without one belongs to the script
    // engine, whose collector may delete it while the bar still uses it (a crash at the bar's
    // next layout).
    Component.onCompleted: {
        for (const group of mainMenu.menus)
            bar.addMenu(menuComponent.createObject(bar, { title: group.title, lines: group.items }))
    }
}
