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

    AdaptiveScroll {
        id: scroll
        anchors.fill: parent
        rendering: page.rendering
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

                Loader {
                    id: picker
                    Layout.fillWidth: true
                    active: pageLogic.chosenProvider.length === 0
                    visible: active
                    sourceComponent: ProviderPicker {
                        logic: pageLogic
                        onChose: id => pageLogic.choose(id)
                        onLeave: pageLogic.leavesBack ? page.cancelled() : pageLogic.cancel()
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    active: pageLogic.chosenProvider.length > 0
                    visible: active
                    sourceComponent: AccountForm {
                        app: page.model
                        providerID: pageLogic.chosenProvider
                        rendering: page.rendering
                        onBack: pageLogic.backToServices()
                    }
                }
            }
        }
    }
}
