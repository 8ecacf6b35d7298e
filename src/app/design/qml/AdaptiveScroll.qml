import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design

// A scroll area without indicators. Drawn into an image it becomes a clipped frame showing the
// top-leading part of its content at the size the scroll area would have had; along the
// horizontal axis it then takes the content's height.
Item {
    id: root
    property bool horizontal: false
    property bool rendering: false
    // The size of what scrolls, as a scroll view takes it; -1 takes the content's own.
    property real contentWidth: -1
    property real contentHeight: -1
    default property alias content: holder.data
    // The room the content has inside, as a scroll view reports it.
    readonly property real availableWidth: rendering ? width : scroll.availableWidth
    readonly property real availableHeight: rendering ? height : scroll.availableHeight
    readonly property alias flickable: flick
    clip: true
    implicitWidth: holder.implicitWidth
    implicitHeight: horizontal ? frame.implicitHeight : 0

    Basic.ScrollView {
        id: scroll
        anchors.fill: parent
        visible: !root.rendering
        enabled: !root.rendering
        Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOff
        Basic.ScrollBar.horizontal.policy: Basic.ScrollBar.AlwaysOff
        Flickable {
            id: flick
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: root.horizontal ? Flickable.HorizontalFlick : Flickable.VerticalFlick
            contentWidth: holder.width
            contentHeight: holder.height
        }
    }

    OverflowLayout {
        id: frame
        anchors.fill: parent
        visible: root.rendering
        axis: root.horizontal ? Qt.Horizontal : Qt.Vertical
    }

    // The content lives in one holder, which moves between the scroll view and the frame.
    Item {
        id: holder
        implicitWidth: root.contentWidth >= 0 ? root.contentWidth : childrenRect.x + childrenRect.width
        implicitHeight: root.contentHeight >= 0 ? root.contentHeight : childrenRect.y + childrenRect.height
    }

    function place() {
        if (rendering) {
            holder.parent = frame
            return
        }
        holder.parent = flick.contentItem
        holder.x = 0
        holder.y = 0
        holder.width = Qt.binding(() => root.horizontal ? holder.implicitWidth : flick.width)
        holder.height = Qt.binding(() => root.horizontal ? flick.height : holder.implicitHeight)
    }
    onRenderingChanged: place()
    Component.onCompleted: place()
}
