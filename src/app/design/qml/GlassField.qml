import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design

// The text field of every form: an optional symbol, then the field, on a rounded control fill.
Rectangle {
    id: root
    property string placeholder
    property alias text: field.text
    property string symbol
    property bool secure: false
    property bool rendering: false
    property alias field: field
    signal accepted()

    implicitHeight: 38
    implicitWidth: 240
    radius: 11
    color: Appearance.colors.controlFill

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8
        SymbolIcon {
            visible: root.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            symbolSize: 12
            color: Appearance.colors.ink(0.45)
        }
        Basic.TextField {
            id: field
            visible: !root.rendering
            width: parent.width - (root.symbol.length > 0 ? 20 : 0)
            height: parent.height
            padding: 0
            background: null
            font: Typeface.body
            color: Appearance.colors.ink(0.95)
            placeholderText: root.placeholder
            placeholderTextColor: Appearance.colors.ink(0.38)
            echoMode: root.secure ? TextInput.Password : TextInput.Normal
            selectionColor: Appearance.colors.ink(0.2)
            selectedTextColor: Appearance.colors.ink(1)
            Accessible.name: root.placeholder
            onAccepted: root.accepted()
        }
        RenderedFieldText {
            visible: root.rendering
            width: field.width
            height: parent.height
            fieldText: root.text
            placeholder: root.placeholder
            secure: root.secure
        }
    }
}
