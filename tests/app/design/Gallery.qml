import QtQuick
import QtQuick.Window
import Solvane.Design

// Every control of the design system once, for the screenshot test.
Window {
    width: 760
    height: 520
    visible: true
    title: "Gallery"
    property date now: new Date(1800000000000)

    WindowGlass { anchors.fill: parent }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 8
        radius: 14
        color: Colors.panelFill
        border.width: 1
        border.color: Colors.panelStroke

        Column {
            x: 24; y: 20
            spacing: 18
            Text { text: "Buttons"; font: Typeface.pageTitle; color: Colors.ink(0.95) }
            Row {
                spacing: 10
                PillButton { kind: "primary"; text: "Add inbox"; pillHeight: 36 }
                PillButton { kind: "secondary"; text: "Secondary"; pillHeight: 32 }
                PillButton { kind: "quiet"; text: "Quiet"; pillHeight: 32 }
                PillButton { kind: "outline"; text: "Outline"; pillHeight: 28 }
                PillButton { kind: "primary"; text: "Disabled"; pillHeight: 28; enabled: false }
                QuietTextButton { text: "Forgot password?"; anchors.verticalCenter: parent.verticalCenter }
            }
            Row {
                spacing: 10
                IconButton { symbol: "mail-archive-symbolic"; label: "Archive"; size: 30; symbolSize: 15 }
                IconButton { symbol: "user-trash-symbolic"; label: "Move to Trash"; size: 30; symbolSize: 15 }
                IconButton { symbol: "starred-symbolic"; label: "Star"; size: 30; symbolSize: 15; isOn: true; onColor: Colors.star }
                IconButton { symbol: "list-add-symbolic"; label: "Add an inbox"; size: 24; symbolSize: 12 }
                MonoSwitch { isOn: true; label: "Smart inbox"; anchors.verticalCenter: parent.verticalCenter }
                MonoSwitch { isOn: false; label: "Notch alerts"; anchors.verticalCenter: parent.verticalCenter }
                KeyCap { text: "Ctrl+N"; anchors.verticalCenter: parent.verticalCenter }
                KeyCap { text: "E"; anchors.verticalCenter: parent.verticalCenter }
            }
            Row {
                spacing: 12
                GlassField { width: 260; placeholder: "Search mail"; symbol: "system-search-symbolic" }
                GlassField { width: 200; placeholder: "Password"; secure: true; text: "hunter2" }
                GlassField { width: 200; placeholder: "Name"; rendering: true }
            }
            Hairline { width: 700 }
            Row {
                spacing: 12
                Initials { name: "Ann Bell"; email: "ann@example.org"; size: 40 }
                Initials { size: 40 }
                Initials { name: "Olga"; email: "olga@example.org"; size: 28; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text { text: "Reader subject"; font: Typeface.readerSubject; color: Colors.ink(0.95) }
                    Text { text: "12:45 · 1234567890 · Section"; font: Typeface.captionDigits; color: Colors.ink(0.5) }
                }
                Rectangle { width: 120; height: 40; radius: 8; color: Colors.rowSelected; anchors.verticalCenter: parent.verticalCenter
                    Text { anchors.centerIn: parent; text: "Selected row"; font: Typeface.rowSubject; color: Colors.ink(0.9) } }
            }
            Row {
                spacing: 16
                ToastCapsule { message: "Archived" }
                ToastCapsule {
                    message: "Sending"; actionTitle: "Undo"; hasAction: true
                    countdownStart: new Date(1800000000000 - 5000); countdownEnd: new Date(1800000000000 + 5000)
                }
                ToastCapsule { message: "Moved to Trash"; hasAction: true }
            }
            Row {
                spacing: 16
                // A white card that keeps the light look in either appearance of the window.
                Rectangle {
                    Appearance.light: true
                    width: lightRow.implicitWidth + 28; height: lightRow.implicitHeight + 24; radius: 16
                    color: "white"
                    Row {
                        id: lightRow
                        anchors.centerIn: parent
                        spacing: 10
                        PillButton { kind: "primary"; text: "Connect"; pillHeight: 32 }
                        PillButton { kind: "secondary"; text: "Back"; pillHeight: 32 }
                        MonoSwitch { isOn: true; label: "Copy codes"; anchors.verticalCenter: parent.verticalCenter }
                        GlassField { placeholder: "Email"; symbol: "mail-unread-symbolic"; width: 180; rendering: true }
                    }
                }
                // The window's background as drawn into an image: the wallpaper alone, then under the tint.
                RenderWallpaper { width: 120; height: 62; anchors.verticalCenter: parent.verticalCenter }
                WindowGlass { width: 120; height: 62; rendering: true; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }
}
