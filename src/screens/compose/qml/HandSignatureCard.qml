import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Solvane.App
import Solvane.Design
import Solvane.Compose

// The hand-signature editor's card: header, the mode and ink chips, the Draw or Type panel and
// the footer. The state and every rule live in the editor.
Item {
    id: view
    property alias model: editor.model
    property alias accountID: editor.accountID
    // Drawn into an image: the name field is a drawn copy and the cursor is left alone.
    property bool rendering: false
    readonly property HandSignatureEditor editor: editor
    implicitHeight: content.implicitHeight + 48
    height: implicitHeight

    HandSignatureEditor { id: editor }

    Shortcut { sequence: "Escape"; onActivated: editor.cancel() }
    Shortcut { sequences: ["Return", "Enter"]; enabled: editor.canSave; onActivated: editor.save() }

    CardChrome { anchors.fill: parent }
    // Clicks inside the card never reach the backdrop.
    MouseArea { anchors.fill: parent }

    ColumnLayout {
        id: content
        x: 24; y: 24
        width: parent.width - 48
        spacing: 18
        z: 1

        ColumnLayout {
            spacing: 5
            Basic.Label {
                text: "Handwritten signature"
                font: Typeface.font(17, Font.DemiBold)
                color: Appearance.colors.ink(0.95)
            }
            Basic.Label {
                text: editor.subtitle
                font: Typeface.caption
                color: Appearance.colors.ink(0.5)
                wrapMode: Text.Wrap
                Layout.maximumWidth: content.width
            }
        }

        RowLayout {
            Layout.fillWidth: true
            ChipGroup {
                Repeater {
                    model: editor.modes
                    SignatureChip {
                        required property string modelData
                        text: modelData
                        selected: editor.mode === modelData
                        onClicked: editor.mode = modelData
                    }
                }
            }
            Item { Layout.fillWidth: true }
            ChipGroup {
                Repeater {
                    model: editor.inks
                    SignatureChip {
                        required property var modelData
                        text: modelData.label
                        showsDot: true
                        dotColour: modelData.colour
                        leadingPadding: 7
                        trailingPadding: 12
                        selected: editor.ink === modelData.ink
                        onClicked: editor.ink = modelData.ink
                    }
                }
            }
        }

        Item {
            visible: editor.mode === "Draw"
            Layout.fillWidth: true
            Layout.preferredHeight: 200
            Rectangle { anchors.fill: parent; radius: 14; color: "white" }
            Rectangle {
                x: 36; width: parent.width - 72
                y: parent.height / 2 + 44; height: 1
                color: Qt.rgba(0, 0, 0, 0.08)
            }
            Basic.Label {
                visible: editor.isEmpty
                text: "Sign here with the trackpad or mouse"
                font: Typeface.caption
                color: Qt.rgba(0, 0, 0, 0.3)
                anchors.horizontalCenter: parent.horizontalCenter
                y: parent.height / 2 + 64 - height / 2
            }
            SignatureCanvas {
                id: canvas
                anchors.fill: parent
                editor: editor
                Accessible.name: "Signature drawing area"
                Accessible.role: Accessible.Canvas
            }
            // A MouseArea rather than pointer handlers: a handler shows its cursorShape only while
            // active, so the crosshair on hover would need a HoverHandler as well, and a
            // DragHandler starts only past the drag threshold, which loses the press point and a
            // tap's dot. One area shows the crosshair, takes the press at once and holds the grab
            // until release (preventStealing), so a drag that leaves the canvas goes on feeding
            // points, which the editor holds to the edges.
            MouseArea {
                anchors.fill: parent
                cursorShape: view.rendering ? Qt.ArrowCursor : Qt.CrossCursor
                preventStealing: true
                onPressed: (mouse) => editor.dragChanged(Qt.point(mouse.x, mouse.y), Qt.size(width, height))
                onPositionChanged: (mouse) => editor.dragChanged(Qt.point(mouse.x, mouse.y), Qt.size(width, height))
                onReleased: editor.dragEnded()
                onCanceled: editor.dragEnded()
            }
        }

        ColumnLayout {
            visible: editor.mode === "Type"
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                radius: 10
                color: Appearance.colors.controlFill
                Basic.Label {
                    visible: view.rendering
                    anchors.fill: parent
                    leftPadding: 12; rightPadding: 12
                    verticalAlignment: Text.AlignVCenter
                    text: editor.name
                    font: Typeface.body
                    color: Appearance.colors.ink(0.92)
                    elide: Text.ElideRight
                }
                Basic.TextField {
                    id: nameField
                    visible: !view.rendering
                    anchors.fill: parent
                    leftPadding: 12; rightPadding: 12; topPadding: 0; bottomPadding: 0
                    background: null
                    text: editor.name
                    placeholderText: "Your name"
                    placeholderTextColor: Appearance.colors.ink(0.38)
                    font: Typeface.body
                    color: Appearance.colors.ink(0.92)
                    selectionColor: Appearance.colors.ink(0.2)
                    selectedTextColor: Appearance.colors.ink(1)
                    Accessible.name: "Your name"
                    onTextEdited: editor.name = text
                }
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 10
                rowSpacing: 10
                Repeater {
                    model: editor.styles
                    T.AbstractButton {
                        id: styleChip
                        required property var modelData
                        readonly property bool selected: editor.style === modelData.style
                        Layout.fillWidth: true
                        Layout.minimumWidth: 10
                        Layout.preferredWidth: 10
                        Layout.preferredHeight: 76
                        Accessible.name: modelData.style + ": " + editor.chipText
                        Accessible.role: Accessible.Button
                        Accessible.checked: selected
                        onClicked: editor.style = modelData.style
                        background: Rectangle { radius: 12; color: "white" }
                        contentItem: Item {
                            Text {
                                anchors.fill: parent
                                anchors.leftMargin: 14; anchors.rightMargin: 14
                                text: editor.chipText
                                font.family: styleChip.modelData.family
                                font.pixelSize: styleChip.modelData.pointSize
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Math.max(1, styleChip.modelData.pointSize * 0.4)
                                maximumLineCount: 1
                                color: editor.inkColor
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                Accessible.ignored: true
                            }
                            SymbolIcon {
                                visible: styleChip.selected
                                symbol: "object-select-symbolic"
                                symbolSize: 15
                                color: editor.inkColor
                                anchors { top: parent.top; right: parent.right; margins: 7 }
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            QuietTextButton {
                visible: editor.mode === "Draw"
                text: "Clear"
                enabled: editor.canClear
                onClicked: editor.clear()
            }
            Item { Layout.fillWidth: true }
            PillButton {
                kind: "quiet"
                pillHeight: 32
                text: "Cancel"
                onClicked: editor.cancel()
            }
            PillButton {
                kind: "primary"
                pillHeight: 32
                text: "Use This Signature"
                enabled: editor.canSave
                onClicked: editor.save()
            }
        }
    }
}
