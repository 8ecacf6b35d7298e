import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.Design
import Solvane.Setup

// One service of the grid: its mark, name and how it signs in; a coming-soon service is dimmed
// and never lights up or reacts.
PressableButton {
    id: button
    required property var tile
    enabled: !button.tile.comingSoon
    hoverEnabled: enabled
    implicitHeight: 58
    Accessible.name: button.tile.name + ", " + button.tile.subtitle

    background: Rectangle {
        radius: 14
        color: Appearance.colors.ink(button.hovered && button.enabled ? 0.10 : 0.05)
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
    }
    contentItem: RowLayout {
        opacity: button.tile.comingSoon ? 0.4 : 1
        spacing: 12
        ServiceMark { providerID: button.tile.id; size: 34; Layout.leftMargin: 12 }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Layout.rightMargin: 12
            Label {
                Layout.fillWidth: true
                text: button.tile.name
                font: Typeface.font(14, Font.DemiBold)
                color: Appearance.colors.ink(0.95)
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: button.tile.subtitle
                font: Typeface.font(11.5)
                color: Appearance.colors.ink(0.42)
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
}
