import QtQuick
import Solvane.Design

// A segmented group of chips on the control fill.
Rectangle {
    default property alias chips: row.data
    radius: 11
    color: Appearance.colors.controlFill
    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    Row {
        id: row
        x: 3; y: 3
        spacing: 2
    }
}
