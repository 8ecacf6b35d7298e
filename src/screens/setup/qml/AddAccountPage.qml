import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.App
import Solvane.Design
import Solvane.Setup

// Where a mailbox is added: the grid of services, then the chosen service's form.
Item {
    id: page
    property AppModel model: null
    property string title: ""
    property string subtitle: ""
    property bool hasCancel: false
    property bool compact: false
    property bool rendering: false
    signal cancelled()

    // The page's full height at its width; a host that gives it less lets it scroll.
    readonly property real contentHeight: column.implicitHeight + column.anchors.topMargin + column.anchors.bottomMargin
    implicitHeight: contentHeight

    AddAccountPageState {
        id: pageLogic
        app: page.model
        hostTitle: page.title
        hostSubtitle: page.subtitle
        hasCancel: page.hasCancel
    }

    // Drawn into an image the page keeps its controls enabled, so the picture shows them as
    // the window does.
    AdaptiveScroll {
        id: scroll
        anchors.fill: parent
        contentHeight: page.contentHeight

        Item {
            width: scroll.availableWidth
            implicitHeight: page.contentHeight
            ColumnLayout {
                id: column
                spacing: 0
                width: Math.min(620, parent.width - anchors.leftMargin - anchors.rightMargin)
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.topMargin: page.compact ? 40 : 70
                anchors.bottomMargin: page.compact ? 32 : 40
                anchors.leftMargin: page.compact ? 36 : 40
                anchors.rightMargin: page.compact ? 36 : 40

                // The picker or the chosen service's form; a change of service fades the one
                // out while the other fades in, and the column's height follows with the same
                // motion. Each choice makes a new view, so a form always starts afresh.
                Item {
                    id: alternatives
                    Layout.fillWidth: true
                    readonly property string key: pageLogic.chosenProvider
                    property string shownKey
                    property Item current: null
                    property bool ready: false
                    property bool animates: false
                    implicitHeight: current ? current.implicitHeight : 0
                    // Only the change of view moves the height; the form's own changes (its
                    // server settings unfolding, an error line) do not.
                    Behavior on implicitHeight {
                        enabled: alternatives.animates
                        NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing }
                    }
                    Timer {
                        id: settled
                        interval: Motion.standardDuration
                        onTriggered: alternatives.animates = false
                    }

                    function show(animated) {
                        if (current !== null && key === shownKey)
                            return
                        animates = animated
                        if (animated)
                            settled.restart()
                        if (current !== null)
                            current.leave(animated)
                        shownKey = key
                        current = (key.length === 0 ? pickerView : formView)
                                  .createObject(alternatives, { key: key, animated: animated })
                    }
                    onKeyChanged: if (ready) show(!page.rendering)
                    Component.onCompleted: {
                        ready = true
                        show(false)
                    }
                }
            }
        }
    }

    // One of the two views: fades in when it is made with animated set, fades out and goes
    // away when it leaves; while leaving it takes no input.
    component Alternative: Item {
        property string key
        property bool animated: false
        property bool leaving: false
        width: parent ? parent.width : 0
        enabled: !leaving
        opacity: 0
        Behavior on opacity {
            enabled: animated
            NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing }
        }
        onOpacityChanged: if (leaving && opacity <= 0) destroy()
        Component.onCompleted: opacity = 1
        function leave(withMotion) {
            leaving = true
            animated = withMotion
            if (withMotion)
                opacity = 0
            else
                destroy()
        }
    }

    Component {
        id: pickerView
        Alternative {
            implicitHeight: picker.implicitHeight
            ProviderPicker {
                id: picker
                width: parent.width
                logic: pageLogic
                onChose: id => pageLogic.choose(id)
                onLeave: pageLogic.leavesBack ? page.cancelled() : pageLogic.cancel()
            }
        }
    }
    Component {
        id: formView
        Alternative {
            id: formSlot
            implicitHeight: form.implicitHeight
            AccountForm {
                id: form
                width: parent.width
                app: page.model
                providerID: formSlot.key
                rendering: page.rendering
                onBack: pageLogic.backToServices()
            }
        }
    }
}
