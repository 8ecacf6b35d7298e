import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Mailbox

// A sign-in code in its display form; a click copies the code as stored.
PressableButton {
    id: pill
    implicitHeight: 20
    implicitWidth: label.implicitWidth + 16
    Accessible.name: ListTexts.copyCodeHelp + " " + text

    background: Rectangle {
        radius: height / 2
        color: Appearance.colors.ink(pill.hovered ? 0.16 : 0.10)
    }
    contentItem: Item {
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 5
            Basic.Label {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.text
                font: Typeface.font(12, Font.DemiBold)
                color: Appearance.colors.ink(pill.hovered ? 1.0 : 0.88)
                Accessible.ignored: true
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: ListTexts.icon("doc.on.doc")
                symbolSize: 9.5
                color: Appearance.colors.ink(pill.hovered ? 1.0 : 0.88)
            }
        }
    }
    Loader {
        active: pill.hovered
        sourceComponent: HelpTip { text: ListTexts.copyCodeHelp; shown: true }
    }
}
