import QtQuick
import QtQuick.Controls.impl as Impl
import Solvane.Design

// A symbolic icon by its freedesktop name, from the desktop's icon theme or, for the few
// symbols no theme has, from our own drawings; tinted with color.
Impl.IconImage {
    property string symbol
    property real symbolSize: 16
    readonly property url own: Symbols.ownSource(symbol)
    name: own.toString().length > 0 ? "" : symbol
    source: own
    sourceSize: Qt.size(symbolSize, symbolSize)
    width: symbolSize
    height: symbolSize
    fillMode: Image.PreserveAspectFit
    Accessible.ignored: true
}
