import QtQuick
import Solvane.Design

// A sender's initials in a circle; hidden from accessibility (the name is read elsewhere).
Rectangle {
    property string name
    property string email
    property real size: 32
    width: size
    height: size
    radius: size / 2
    color: Appearance.colors.ink(0.10)
    Accessible.ignored: true
    Text {
        anchors.centerIn: parent
        text: ControlRules.initials(parent.name, parent.email)
        font: Typeface.font(ControlRules.initialsFontSize(parent.size), Font.DemiBold)
        color: Appearance.colors.ink(0.85)
    }
}
