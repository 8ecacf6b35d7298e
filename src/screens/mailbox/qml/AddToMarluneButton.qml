import QtQuick
import QtQuick.Controls
import Solvane.App
import Solvane.Design
import Solvane.Mailbox

// Turns the message into a task in the sibling day planner; offers the app when it is missing.
SymbolPill {
    id: button
    required property AppModel appModel
    required property string messageKey
    kind: "outline"
    pillHeight: 28
    symbol: ReaderSymbols.themeName("checklist")
    symbolSize: 11.5
    text: "Add to Marlune"
    // Another message in the same reader: the promotion was opened for the one before.
    onMessageKeyChanged: promo.close()
    HelpTip { text: "Turn this email into a task in Marlune"; shown: button.hovered }

    onClicked: {
        const toast = SiblingAppTexts.toastFor(appModel.handOffToSiblingApp(messageKey))
        if (toast !== "")
            appModel.showToast(toast, 2.4)
        else
            promo.open()
    }

    Popup {
        id: promo
        y: button.height + 6
        x: (button.width - width) / 2
        width: 280
        padding: 18
        // Kept inside the window: the button sits at the toolbar's right end.
        margins: 12
        background: Rectangle { color: Appearance.colors.card; radius: 12; border.color: Appearance.colors.ink(0.1) }
        contentItem: MarlunePromo { compact: true; model: button.appModel }
    }
}
