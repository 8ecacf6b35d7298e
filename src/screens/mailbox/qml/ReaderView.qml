import QtQuick
import QtQuick.Layouts
import Solvane.App
import Solvane.Mailbox

// One message in the reader pane: toolbar, header, the sign-in code, attachments and body.
// The area gives it the next selected key rather than build a new one (most of opening a
// message was building this view): a new key is a fresh reader of that message, whose body,
// failure and load start from nothing and whose load starts as the first one did.
Item {
    id: reader
    required property AppModel appModel
    required property string messageKey
    property bool rendering: false
    property MessageWebView messageWeb: null
    readonly property ReaderViewModel viewModel: vm
    readonly property Item webSlot: body.webSlot
    property bool appeared: false

    ReaderViewModel {
        id: vm
        appModel: reader.appModel
        messageKey: reader.messageKey
        onMessageKeyChanged: if (reader.appeared) appear()
    }
    Component.onCompleted: {
        appeared = true
        vm.appear()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        ReaderToolbar {
            Layout.fillWidth: true
            Layout.leftMargin: 24; Layout.rightMargin: 24; Layout.topMargin: 22
            viewModel: vm
            appModel: reader.appModel
        }
        ReaderHeader {
            Layout.fillWidth: true
            Layout.leftMargin: 34; Layout.rightMargin: 34; Layout.topMargin: 14; Layout.bottomMargin: 16
            viewModel: vm
        }
        CodeBanner {
            Layout.fillWidth: true
            Layout.leftMargin: 32; Layout.rightMargin: 32; Layout.bottomMargin: 14
            visible: vm.signInCode !== ""
            code: vm.signInCode
            displayedCode: vm.displayedCode
            appModel: reader.appModel
        }
        AttachmentStrip {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            visible: vm.hasContent && vm.attachments.length > 0
            viewModel: vm
            rendering: reader.rendering
        }
        ReaderBodyPanel {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 14; Layout.rightMargin: 14; Layout.bottomMargin: 14
            viewModel: vm
            rendering: reader.rendering
            messageWeb: reader.messageWeb
        }
    }
}
