import QtQuick
import QtQuick.Controls
import Solvane.Design

// A settings section's title (given upper case), with a little tracking.
Text {
    font: Qt.font({ family: Typeface.sectionHeader.family, pointSize: Typeface.sectionHeader.pointSize,
                    weight: Typeface.sectionHeader.weight, letterSpacing: 0.9 })
    color: Appearance.colors.ink(0.42)
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
