import QtQuick
import Solvane.Design

// The modal cards' surface: the card colour in a 22-point rounded shape, a faint inner outline
// and a soft shadow below (black at 0.45 spread over 40 points, 18 points down), built from
// stacked translucent shapes since Qt Quick 6.4 has no blur of its own.
Item {
    id: chrome
    readonly property real radius: 22
    readonly property int shadowLayers: 10

    Repeater {
        model: chrome.shadowLayers
        Rectangle {
            readonly property real spread: 40 * (index + 1) / chrome.shadowLayers
            x: -spread / 2
            y: 18 - spread / 2
            width: chrome.width + spread
            height: chrome.height + spread
            radius: chrome.radius + spread / 2
            color: Qt.rgba(0, 0, 0, 0.45 / chrome.shadowLayers)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: chrome.radius
        color: Appearance.colors.card
    }
    Rectangle {
        anchors.fill: parent
        radius: chrome.radius
        color: "transparent"
        border.width: 1
        border.color: Appearance.colors.ink(0.1)
        z: 2
    }
}
