import QtQuick
import QtQuick.Controls.Basic as Basic

// A row's context menu, built from the entries the list model computes for the message.
Basic.Menu {
    id: menu
    signal command(string command, string code, string category)

    // Each entry is made with a parent, so the script engine's collector never takes one the
    // menu still shows.
    function show(entries) {
        // A submenu's line belongs to the menu: take the submenu, and the menu lets go of it.
        while (count > 0) {
            if (menuAt(count - 1))
                takeMenu(count - 1).destroy()
            else
                takeItem(count - 1).destroy()
        }
        for (const entry of entries) {
            if (entry.command === "divider")
                addItem(separator.createObject(menu))
            else if (entry.children.length > 0) {
                const sub = submenu.createObject(menu, { title: entry.text })
                for (const child of entry.children)
                    sub.addItem(item.createObject(sub, { entry: child }))
                addMenu(sub)
            } else
                addItem(item.createObject(menu, { entry: entry }))
        }
        popup()
    }

    Component { id: separator; Basic.MenuSeparator {} }
    Component { id: submenu; Basic.Menu {} }
    Component {
        id: item
        Basic.MenuItem {
            property var entry
            text: entry.text
            onTriggered: menu.command(entry.command, entry.code, entry.category)
        }
    }
}
