import QtQuick
import Solvane.Mailbox

// The reader area's one web view: a view of its own per message cost more than loading the
// page itself. Each reader lends it the place of its body; it shows a page only once that
// reader's document has loaded, so the previous message never shows under the next.
MessageWebView {
    objectName: "messageWeb"
    required property ReaderArea area
    // The loader of the area's readers, and the place the view waits in between them.
    required property Loader readers
    required property Item home
    readonly property Item shownReader: readers.item
    parent: shownReader ? shownReader.webSlot : home
    anchors.fill: parent
    // Hidden only while drawing into an image: hiding it between two messages made the engine
    // start its drawing anew for the next page. Until that page has loaded it is transparent
    // (MessageWebView), and the spinner and failure lie above it.
    visible: !area.rendering
    source: shownReader ? shownReader.viewModel : null
    onLink: (address) => ReaderActions.openLink(address)
}
