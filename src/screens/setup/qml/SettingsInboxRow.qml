import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import Solvane.Design
import Solvane.Setup

// One inbox: its mark, label (or the name field while renaming), address and problem, a
// spinner while it syncs, and Rename and Remove while the pointer is over it.
Rectangle {
    id: row
    required property SettingsInboxRowState logic
    implicitHeight: content.implicitHeight + 20
    radius: 14
    color: Appearance.colors.ink(logic.fillOpacity)
    Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }

    HoverHandler { onHoveredChanged: row.logic.hovering = hovered }

    Row {
        id: content
        anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 12
        ServiceMark { anchors.verticalCenter: parent.verticalCenter; providerID: row.logic.providerID; size: 34 }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - 34 - 12 - (spinner.visible ? spinner.width + 12 : 0) - buttons.width - 12
            spacing: 2
            Label {
                visible: !row.logic.renaming
                width: parent.width
                text: row.logic.label
                font: Typeface.emphasis
                color: Appearance.colors.ink(0.92)
                elide: Text.ElideRight
            }
            TextField {
                id: nameField
                objectName: "nameField"
                visible: row.logic.renaming
                width: parent.width
                padding: 0
                background: null
                text: row.logic.draftName
                placeholderText: row.logic.placeholder
                placeholderTextColor: Appearance.colors.ink(0.35)
                font: Typeface.emphasis
                color: Appearance.colors.ink(0.95)
                Accessible.name: row.logic.placeholder
                onTextEdited: row.logic.draftName = text
                onAccepted: row.logic.commitRename()
                Keys.onEscapePressed: row.logic.cancelRename()
                onActiveFocusChanged: if (!activeFocus) row.logic.commitRename()
                Connections {
                    target: row.logic
                    function onFocusRequested() { nameField.forceActiveFocus() }
                }
            }
            Label {
                text: row.logic.email
                font: Typeface.caption
                color: Appearance.colors.ink(0.48)
            }
            Label {
                visible: row.logic.problem.length > 0
                width: parent.width
                text: row.logic.problem
                font: Typeface.caption
                color: Appearance.colors.danger
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Basic.BusyIndicator {
            id: spinner
            anchors.verticalCenter: parent.verticalCenter
            visible: row.logic.syncing
            running: visible
            width: 16; height: 16
            padding: 0
            palette.dark: Appearance.colors.ink(0.55)
        }
        Row {
            id: buttons
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14
            opacity: row.logic.buttonsOpacity
            Behavior on opacity { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }
            QuietTextButton { text: row.logic.renameTitle; onClicked: row.logic.toggleRename() }
            QuietTextButton { text: row.logic.removeTitle; onClicked: row.logic.confirmsRemoval = true }
        }
    }

    Dialog {
        id: confirm
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 380
        visible: row.logic.confirmsRemoval
        title: row.logic.removalTitle
        onClosed: row.logic.confirmsRemoval = false
        contentItem: Label {
            text: row.logic.removalMessage
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button { text: row.logic.cancelTitle; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: row.logic.removeTitle; DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole; onClicked: row.logic.remove() }
        }
    }
}
