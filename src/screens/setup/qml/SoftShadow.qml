import QtQuick

// A soft shadow behind a rounded item, built from a few widening translucent outlines (no blur
// effect is at hand): `radius` is how far it spreads, `offsetY` how far down it falls.
Item {
    id: shadow
    required property Item target
    property color color: "black"
    property real radius: 18
    property real offsetY: 8
    property int layers: 6
    parent: target.parent
    x: target.x
    y: target.y + offsetY
    width: target.width
    height: target.height
    z: target.z - 1

    Repeater {
        model: shadow.layers
        Rectangle {
            required property int index
            readonly property real spread: shadow.radius * (index + 1) / shadow.layers * 0.5
            x: -spread
            y: -spread
            width: shadow.width + 2 * spread
            height: shadow.height + 2 * spread
            radius: (shadow.target.radius !== undefined ? shadow.target.radius : 0) + spread
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a / shadow.layers)
        }
    }
}
