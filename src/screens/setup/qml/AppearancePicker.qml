import QtQuick
import QtQuick.Controls
import Solvane.App
import Solvane.Design
import Solvane.Setup

// Auto, Light, Dark: one segment per choice, the stored one highlighted.
Rectangle {
    id: picker
    property AppModel model: null
    implicitWidth: segments.implicitWidth + 6
    implicitHeight: segments.implicitHeight + 6
    radius: 11
    color: Appearance.colors.controlFill

    AppearancePickerState { id: logic; app: picker.model }

    Row {
        id: segments
        x: 3; y: 3
        spacing: 2
        Repeater {
            model: logic.segments
            delegate: Rectangle {
                id: segment
                required property var modelData
                readonly property bool selected: logic.selected === modelData.raw
                width: content.implicitWidth + 24
                height: 28
                radius: 8
                color: selected ? Appearance.colors.border : "transparent"
                Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: logic.choose(modelData.raw)

                Row {
                    id: content
                    anchors.centerIn: parent
                    spacing: 6
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: segment.modelData.symbol
                        symbolSize: 11.5
                        color: Appearance.colors.ink(segment.selected ? 0.95 : 0.5)
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: segment.modelData.label
                        font: Typeface.label
                        color: Appearance.colors.ink(segment.selected ? 0.95 : 0.5)
                        Accessible.ignored: true
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: logic.choose(segment.modelData.raw)
                }
            }
        }
    }
}
