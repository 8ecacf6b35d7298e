import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.Design
import Solvane.Mailbox

// The message body on paper: the web view, a spinner while loading, the failure with a retry,
// and the remote-images bar over it all.
Rectangle {
    id: panel
    required property ReaderViewModel viewModel
    property bool rendering: false
    color: Colors.paper
    radius: 16
    clip: true

    MessageWebView {
        id: web
        objectName: "messageWeb"
        anchors.fill: parent
        visible: panel.viewModel.hasContent && !panel.rendering
        document: panel.viewModel.document
        remoteImagesAllowed: panel.viewModel.remoteImagesAllowed
        onLink: (address) => ReaderActions.openLink(address)
    }

    AdaptiveScroll {
        anchors.fill: parent
        visible: panel.viewModel.hasContent && panel.rendering
        rendering: panel.rendering
        Label {
            width: parent.width
            leftPadding: 34; rightPadding: 34; topPadding: 30; bottomPadding: 30
            text: panel.viewModel.renderedText
            font: Typeface.font(14.5)
            lineHeight: 1.0
            color: Colors.paperText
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
        anchors.centerIn: parent
        anchors.margins: 30
        visible: panel.viewModel.hasFailure || (panel.viewModel.hasContent && web.failureText !== "")
        spacing: 8
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Couldn't open this message"
            font: Typeface.emphasis
            color: Colors.paperText
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: panel.viewModel.hasFailure ? panel.viewModel.failureText : web.failureText
            font: Typeface.callout
            color: Colors.paperSecondaryText
            horizontalAlignment: Text.AlignHCenter
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            text: "<a href=\"#\">Try Again</a>"
            textFormat: Text.StyledText
            font: Typeface.callout
            Accessible.role: Accessible.Button
            Accessible.name: "Try Again"
            onLinkActivated: panel.viewModel.tryAgain()
        }
    }

    RemoteImagesBar {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 10
        visible: panel.viewModel.showsRemoteImagesBar
        onShowImages: panel.viewModel.showImages()
    }
}
