import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// The list's search field: magnifying glass, the field, then a clear button or the "/" hint.
Rectangle {
    id: root
    property string query
    property bool showsClear: false
    property bool rendering: false
    signal edited(string text)
    signal cleared()

    function focusField() { if (!rendering) field.forceActiveFocus() }

    implicitHeight: 36
    radius: 11
    color: Appearance.colors.controlFill

    SymbolIcon {
        id: glass
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: ListTexts.icon("magnifyingglass")
        symbolSize: 12
        color: Appearance.colors.ink(0.45)
    }
    Basic.TextField {
        id: field
        visible: !root.rendering
        anchors.left: glass.right
        anchors.leftMargin: 8
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        background: null
        font: Typeface.body
        color: Appearance.colors.ink(0.95)
        placeholderText: ListTexts.searchPlaceholder
        placeholderTextColor: Appearance.colors.ink(0.38)
        text: root.query
        Accessible.name: ListTexts.searchPlaceholder
        onTextEdited: root.edited(text)
        onAccepted: focus = false
    }
    RenderedFieldText {
        visible: root.rendering
        anchors.fill: field
        fieldText: root.query
        placeholder: ListTexts.searchPlaceholder
    }
    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: root.showsClear ? clear.implicitWidth : key.implicitWidth
        height: 20
        PressableButton {
            id: clear
            visible: root.showsClear
            anchors.centerIn: parent
            implicitWidth: 16
            implicitHeight: 16
            text: ListTexts.clearSearch
            contentItem: SymbolIcon {
                name: ListTexts.icon("xmark.circle.fill")
                symbolSize: 14
                color: Appearance.colors.ink(0.4)
            }
            onClicked: root.cleared()
        }
        KeyCap {
            id: key
            visible: !root.showsClear
            anchors.centerIn: parent
            text: ListTexts.searchKey
        }
    }
}
