import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Solvane.Design

// A pop-up choice drawn like the form's fields, in the look of the area it sits in; its list
// opens in the window's overlay, so it takes that look from the choice, not from where it is.
Basic.ComboBox {
    id: choice
    readonly property var look: choice.Appearance.colors
    implicitHeight: 38
    leftPadding: 12
    rightPadding: 30
    font: Typeface.body

    background: Rectangle {
        radius: 11
        color: choice.look.controlFill
        border.width: choice.visualFocus ? 1 : 0
        border.color: choice.look.ink(0.35)
    }
    contentItem: Text {
        text: choice.displayText
        font: choice.font
        color: choice.look.ink(0.95)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    indicator: SymbolIcon {
        x: choice.width - width - 12
        y: (choice.height - height) / 2
        symbol: "pan-down-symbolic"
        symbolSize: 12
        color: choice.look.ink(0.55)
    }
    delegate: T.ItemDelegate {
        id: entry
        required property int index
        required property string modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 30
        leftPadding: 8
        highlighted: choice.highlightedIndex === index
        Accessible.name: modelData
        contentItem: Text {
            text: entry.modelData
            font: choice.font
            color: choice.look.ink(0.92)
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 7
            color: entry.highlighted ? choice.look.ink(0.08) : "transparent"
        }
    }
    popup: T.Popup {
        y: choice.height + 4
        width: choice.width
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        padding: 4
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: choice.popup.visible ? choice.delegateModel : null
            currentIndex: choice.highlightedIndex
        }
        background: Rectangle {
            radius: 10
            color: choice.look.card
            border.width: 1
            border.color: choice.look.border
        }
    }
}
