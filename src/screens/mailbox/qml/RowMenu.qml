import QtQuick
import QtQuick.Controls.Basic as Basic

// A row's context menu, built from the entries the list model computes for the message.
Basic.Menu {
    id: menu
    signal command(string command, string code, string category)

    function open(entries) {
        while (count > 0)
            takeItem(0).destroy()
        for (const entry of entries) {
            if (entry.command === "divider")
                addItem(separator.createObject(null))
            else if (entry.children.length > 0) {
                const sub = submenu.createObject(null, { title: entry.text })
                for (const child of entry.children)
                    sub.addItem(item.createObject(null, { entry: child }))
                addMenu(sub)
            } else
                addItem(item.createObject(null, { entry: entry }))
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
