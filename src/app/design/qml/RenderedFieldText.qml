import QtQuick
import QtQuick.Controls.Basic as Basic
import Solvane.Design

// A field's content drawn as plain text, for a view tree rendered into an image.
Basic.Label {
    property string fieldText
    property string placeholder
    property bool secure: false
    text: ControlRules.renderedFieldText(fieldText, placeholder, secure)
    color: Appearance.colors.ink(ControlRules.renderedFieldOpacity(fieldText))
    font: Typeface.body
    maximumLineCount: 1
    elide: Text.ElideRight
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
}
