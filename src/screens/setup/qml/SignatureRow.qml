import QtQuick
import QtQuick.Controls
import Solvane.Design
import Solvane.Setup

// One inbox's signatures: the text signature's summary and in-place editor, and the hand
// signature's preview with Change and Remove (or the button that makes one).
Rectangle {
    id: row
    required property SignatureRowState logic
    property bool rendering: false
    implicitHeight: content.implicitHeight + 20
    radius: 14
    color: Appearance.colors.ink(logic.fillOpacity)
    Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hoverEasing } }

    HoverHandler { onHoveredChanged: row.logic.hovering = hovered }

    Column {
        id: content
        anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; top: parent.top; topMargin: 10 }
        spacing: 10

        Item {
            width: parent.width
            implicitHeight: Math.max(28, titles.implicitHeight)
            ServiceMark { id: mark; anchors.verticalCenter: parent.verticalCenter; providerID: row.logic.providerID; size: 28 }
            Column {
                id: titles
                anchors { left: mark.right; leftMargin: 12; right: actions.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 1
                Label { width: parent.width; text: row.logic.name; font: Typeface.label; color: Appearance.colors.ink(0.92); elide: Text.ElideRight }
                Label {
                    width: parent.width
                    text: row.logic.summary
                    font: Typeface.caption
                    color: Appearance.colors.ink(row.logic.summaryOpacity)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Row {
                id: actions
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 12
                QuietTextButton {
                    visible: row.logic.showsHandwritten
                    text: row.logic.handwrittenTitle
                    opacity: row.logic.hovering ? 1 : 0.7
                    ToolTip.visible: hovered
                    ToolTip.text: row.logic.handwrittenHelp
                    Accessible.description: row.logic.handwrittenHelp
                    onClicked: row.logic.changeHandSignature()
                }
                QuietTextButton {
                    text: row.logic.editTitle
                    opacity: row.logic.editing || row.logic.hovering ? 1 : 0.7
                    onClicked: row.logic.toggleEditing()
                }
            }
        }

        Rectangle {
            visible: row.logic.editing
            width: parent.width
            height: 72
            radius: 10
            color: Appearance.colors.controlFill
            Label {
                visible: row.logic.showsPlaceholder
                x: 13; y: 8
                text: row.logic.placeholder
                font: Typeface.body
                color: Appearance.colors.ink(0.3)
            }
            TextArea {
                id: editor
                anchors { fill: parent; margins: 8 }
                visible: !row.rendering
                padding: 5
                background: null
                text: row.logic.draft
                font: Typeface.body
                color: Appearance.colors.ink(0.92)
                wrapMode: TextEdit.Wrap
                Accessible.name: row.logic.name
                onTextChanged: row.logic.draft = text
            }
            Label {
                visible: row.rendering
                anchors { fill: parent; margins: 8 }
                leftPadding: 5
                text: row.logic.draft
                font: Typeface.body
                color: Appearance.colors.ink(0.9)
            }
        }

        Row {
            visible: row.logic.showsHandPreview
            leftPadding: 40
            spacing: 12
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: (row.logic.handDecodes ? row.logic.handSize.width : placeholderText.implicitWidth) + 20
                height: (row.logic.handDecodes ? row.logic.handSize.height : placeholderText.implicitHeight) + 12
                radius: 8
                color: row.logic.handDecodes ? "white" : Appearance.colors.ink(0.05)
                Image {
                    visible: row.logic.handDecodes
                    anchors.centerIn: parent
                    width: row.logic.handSize.width
                    height: row.logic.handSize.height
                    source: row.logic.handImage
                    smooth: true
                    mipmap: true
                    Accessible.role: Accessible.Graphic
                    Accessible.name: row.logic.handwrittenTitle
                }
                Label {
                    id: placeholderText
                    visible: !row.logic.handDecodes
                    anchors.centerIn: parent
                    text: row.logic.undecodableText
                    font: Typeface.caption
                    color: Appearance.colors.ink(0.48)
                }
            }
            QuietTextButton {
                anchors.verticalCenter: parent.verticalCenter
                text: row.logic.changeTitle
                textFont: Qt.font({ family: Typeface.label.family, pointSize: Typeface.caption.pointSize, weight: Font.Medium })
                onClicked: row.logic.changeHandSignature()
            }
            QuietTextButton {
                anchors.verticalCenter: parent.verticalCenter
                text: row.logic.removeTitle
                textFont: Qt.font({ family: Typeface.label.family, pointSize: Typeface.caption.pointSize, weight: Font.Medium })
                onClicked: row.logic.removeHandSignature()
            }
        }
    }
}
