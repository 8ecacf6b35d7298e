import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.Design
import Solvane.Mailbox

// The message body on paper: the place of the web view, a spinner while loading, the failure
// with a retry, and the remote-images bar over it all.
Rectangle {
    id: panel
    required property ReaderViewModel viewModel
    property bool rendering: false
    // The reader area's one web view, which lies in `webSlot` while this panel shows.
    property MessageWebView messageWeb: null
    readonly property alias webSlot: webSlot
    // What the panel lies on: the main window's content panel over the window.
    property color backdrop: Qt.tint(Appearance.colors.windowBase, Appearance.colors.panelFill)
    color: Appearance.colors.paper
    radius: 16
    clip: true

    Item {
        id: webSlot
        anchors.fill: parent
    }

    AdaptiveScroll {
        anchors.fill: parent
        visible: panel.viewModel.hasContent && panel.rendering
        rendering: panel.rendering
        Label {
            width: parent.width
            leftPadding: 34; rightPadding: 34; topPadding: 30; bottomPadding: 30
            // Worked out only while drawing into an image, the one time it shows.
            text: panel.rendering ? panel.viewModel.renderedText : ""
            font: Typeface.font(14.5)
            lineHeight: 1.0
            color: Appearance.colors.paperText
            wrapMode: Text.Wrap
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: !panel.viewModel.hasContent && !panel.viewModel.hasFailure
        running: visible
        implicitWidth: 20; implicitHeight: 20
    }

    ColumnLayout {
        id: failureView
        anchors.centerIn: parent
        anchors.margins: 30
        readonly property string webFailure: panel.messageWeb ? panel.messageWeb.failureText : ""
        visible: panel.viewModel.hasFailure || (panel.viewModel.hasContent && webFailure !== "")
        // The message's load failed, or its page did: each is tried again where it failed.
        function tryAgain() {
            if (panel.viewModel.hasFailure)
                panel.viewModel.tryAgain()
            else if (panel.messageWeb)
                panel.messageWeb.tryAgain()
        }
        spacing: 8
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Couldn't open this message"
            font: Typeface.emphasis
            color: Appearance.colors.paperText
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: panel.viewModel.hasFailure ? panel.viewModel.failureText : failureView.webFailure
            font: Typeface.callout
            color: Appearance.colors.paperSecondaryText
            horizontalAlignment: Text.AlignHCenter
        }
        // A text, not a Label: a control's own role would replace the button role for a screen
        // reader. The link exists only while shown: the bridge reports a text's links as showing
        // even inside a hidden column.
        Text {
            objectName: "tryAgain"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            text: failureView.visible ? "<a href=\"#\">Try Again</a>" : ""
            textFormat: Text.StyledText
            font: Typeface.callout
            Accessible.role: Accessible.Button
            Accessible.name: "Try Again"
            Accessible.onPressAction: failureView.tryAgain()
            onLinkActivated: failureView.tryAgain()
        }
    }

    RemoteImagesBar {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 10
        visible: panel.viewModel.showsRemoteImagesBar
        onShowImages: panel.viewModel.showImages()
    }

    // The web engine's item ignores the rounded clip, so each corner outside the radius is
    // painted over in the colour the panel lies on.
    Repeater {
        model: 4
        Canvas {
            required property int index
            readonly property color fill: panel.backdrop
            width: panel.radius
            height: panel.radius
            x: index === 1 || index === 2 ? panel.width - width : 0
            y: index >= 2 ? panel.height - height : 0
            rotation: index * 90
            onFillChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = fill
                ctx.beginPath()
                ctx.moveTo(0, 0)
                ctx.lineTo(width, 0)
                ctx.arc(width, height, width, -Math.PI / 2, Math.PI, true)
                ctx.closePath()
                ctx.fill()
            }
        }
    }
}
