import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.App
import Solvane.Design
import Solvane.Setup

// The last step: the inboxes that are in and three first choices.
Item {
    id: screen
    property AppModel app: null
    property bool rendering: false
    signal addAnother()
    signal finish()

    ReadyScreenState { id: ready; app: screen.app }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        spacing: 0
        Item { Layout.fillHeight: true }
        StageHeading {
            Layout.alignment: Qt.AlignHCenter
            title: OnboardingTexts.readyTitle
            line: ready.subtitle
        }
        Item {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 34
            implicitWidth: 540
            implicitHeight: rows.implicitHeight + 20
            // White in both appearances, so the marks and switches on it keep their light look.
            Appearance.light: true
            SoftShadow { target: cardFace; color: StagePalette.cardShadow; radius: 34; offsetY: 18 }
            Rectangle { id: cardFace; anchors.fill: parent; radius: 24; color: StagePalette.card }
            ColumnLayout {
                id: rows
                anchors.fill: parent
                anchors.margins: 10
                spacing: 0
                Rectangle {
                    visible: ready.showsAccountsRow
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    implicitHeight: 48
                    radius: 15
                    color: StagePalette.inset
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        spacing: 12
                        Row {
                            spacing: 4
                            Repeater {
                                model: ready.markProviders
                                ServiceMark { required property string modelData; providerID: modelData; size: 24 }
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: ready.accountsLabel
                            font: Typeface.font(13, Font.DemiBold)
                            color: StagePalette.ink
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Row {
                            spacing: 5
                            Rectangle {
                                width: 13; height: 13; radius: 6.5
                                color: StagePalette.accent
                                anchors.verticalCenter: parent.verticalCenter
                                Label { anchors.centerIn: parent; text: "\u2713"; color: "white"; font.pixelSize: 9; font.bold: true; Accessible.ignored: true }
                            }
                            Label {
                                text: OnboardingTexts.readyConnected
                                font: Typeface.font(12.5, Font.Medium)
                                color: StagePalette.softInk
                            }
                        }
                    }
                }
                Repeater {
                    model: OnboardingTexts.readyRows
                    RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.leftMargin: 14
                        Layout.rightMargin: 14
                        Layout.topMargin: 13
                        Layout.bottomMargin: 13
                        spacing: 16
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 3
                            Label {
                                Layout.fillWidth: true
                                text: modelData.title
                                font: Typeface.font(14, Font.DemiBold)
                                color: StagePalette.ink
                            }
                            Label {
                                Layout.fillWidth: true
                                text: modelData.description
                                font: Typeface.font(12.5)
                                color: StagePalette.softInk
                                wrapMode: Text.WordWrap
                            }
                        }
                        // On the white card the switch draws its light look whatever the appearance.
                        MonoSwitch {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 2
                            Layout.leftMargin: 12
                            label: modelData.title
                            rendering: screen.rendering
                            isOn: screen.app ? screen.app.preferences[modelData.preference] : false
                            onToggled: on => { if (screen.app) screen.app.preferences[modelData.preference] = on }
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 30
            spacing: 22
            PressableButton {
                text: OnboardingTexts.readyAddAnother
                hoverEnabled: false
                implicitWidth: contentItem.implicitWidth
                implicitHeight: contentItem.implicitHeight
                onClicked: screen.addAnother()
                contentItem: Label {
                    text: OnboardingTexts.readyAddAnother
                    font: Typeface.font(14, Font.DemiBold)
                    color: StagePalette.onSky
                }
            }
            StageButton {
                title: OnboardingTexts.readyOpen
                onClicked: screen.finish()
            }
        }
        Item { Layout.fillHeight: true }
    }
}
