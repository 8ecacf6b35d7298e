import QtQuick
import QtQuick.Controls.impl as Impl
import Solvane.Design
import Solvane.Mailbox

// A mail service's mark at a size and colour: our own drawing, a symbol or the letters.
Item {
    id: mark
    property string provider
    property real size: 20
    property color tint: Appearance.colors.ink(0.88)
    readonly property string kind: ProviderMarkRules.kind(provider)
    readonly property string letters: ProviderMarkRules.text(provider)
    implicitWidth: kind === "monogram" ? Math.max(size, monogram.implicitWidth) : size
    implicitHeight: size
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true

    Impl.IconImage {
        anchors.fill: parent
        visible: mark.kind === "glyph"
        source: visible ? ProviderMarkRules.glyphSource(mark.provider) : ""
        sourceSize: Qt.size(mark.size * 2, mark.size * 2)
        fillMode: Image.PreserveAspectFit
        color: mark.tint
    }
    Text {
        id: monogram
        anchors.centerIn: parent
        visible: mark.kind !== "glyph"
        text: mark.kind === "monogram" ? mark.letters : ProviderMarkRules.symbolCharacter(mark.provider)
        font.family: Typeface.family
        font.pixelSize: mark.kind === "monogram" ? ProviderMarkRules.monogramFontSize(mark.letters, mark.size)
                                                 : ProviderMarkRules.symbolFontSize(mark.size)
        font.weight: mark.kind === "monogram" ? Font.Black : Font.Bold
        font.letterSpacing: mark.kind === "monogram" ? ProviderMarkRules.monogramTracking(mark.letters) : 0
        color: mark.tint
        wrapMode: Text.NoWrap
    }
}
