import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Solvane.Design

// One recipient line of the card: its label, the field and, on To, the "Cc Bcc" button.
RowLayout {
    id: row
    property string label
    property string text
    property bool showsCopiesButton: false
    // Drawn into an image: the live field is replaced by a drawn copy of its text.
    property bool rendering: false
    property alias field: input
    // Where Tab goes from the field.
    property Item next: null
    signal edited(string text)
    signal copiesRequested()
    signal focused()

    spacing: 12
    Layout.fillWidth: true
    Layout.preferredHeight: 40
    Layout.leftMargin: 22
    Layout.rightMargin: 22

    Basic.Label {
        text: row.label
        font: Typeface.callout
        color: Appearance.colors.ink(0.42)
        Layout.preferredWidth: 38
    }
    RenderedFieldText {
        visible: row.rendering
        Layout.fillWidth: true
        fieldText: row.text
    }
    Basic.TextField {
        id: input
        visible: !row.rendering
        Layout.fillWidth: true
        text: row.text
        padding: 0
        leftPadding: 0
        background: null
        font: Typeface.body
        color: Appearance.colors.ink(0.95)
        selectionColor: Appearance.colors.ink(0.2)
        selectedTextColor: Appearance.colors.ink(1)
        Accessible.name: row.label
        KeyNavigation.tab: row.next
        onTextEdited: row.edited(text)
        onActiveFocusChanged: if (activeFocus) row.focused()
    }
    QuietTextButton {
        visible: row.showsCopiesButton
        text: "Cc Bcc"
        textFont: Typeface.font(12, Font.Medium)
        onClicked: row.copiesRequested()
    }
}
