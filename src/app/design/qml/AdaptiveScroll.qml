import QtQuick
import QtQuick.Controls.Basic as Basic

// A scroll area without indicators; while rendering into an image, a clipped frame showing
// the top-leading part of its content.
Basic.ScrollView {
    property bool horizontal: false
    property bool rendering: false
    clip: true
    enabled: !rendering
    contentWidth: horizontal ? -1 : availableWidth
    Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOff
    Basic.ScrollBar.horizontal.policy: Basic.ScrollBar.AlwaysOff
}
