import QtQuick
import Solvane.Design

// The toast layer over the whole window: the current toast's capsule at the bottom centre,
// 22 points above the edge. A toast with a new id is a new capsule: the old one slides down
// and fades while the new one comes up.
Item {
    id: toastLayer
    property string toastId
    property string message
    property string actionTitle
    property bool hasAction: false
    property var countdownStart
    property var countdownEnd
    property bool rendering: false
    property Item current: null
    signal actionTriggered()

    // The toast's other fields may arrive after its id: build the capsule once they all have.
    onToastIdChanged: Qt.callLater(replace)
    Component.onCompleted: replace()

    function replace() {
        if (current)
            current.leave()
        current = null
        if (toastId.length === 0)
            return
        current = capsule.createObject(toastLayer, {
            toastId: toastId, message: message, actionTitle: actionTitle, hasAction: hasAction,
            countdownStart: countdownStart, countdownEnd: countdownEnd, rendering: rendering
        })
    }

    Component {
        id: capsule
        ToastCapsule {
            id: toast
            objectName: "toastCapsule"
            property string toastId
            property bool shown: false
            // How far below its resting place the capsule is: the whole way out of the layer
            // when hidden. Only this offset animates, so the capsule keeps to the bottom edge
            // at once when the window changes size.
            property real drop: shown ? 0 : height + 22
            readonly property bool resting: shown && drop === 0 && opacity === 1
            anchors.horizontalCenter: parent.horizontalCenter
            y: toastLayer.height - height - 22 + drop
            opacity: shown ? 1 : 0
            Behavior on drop { enabled: !toast.rendering; NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
            Behavior on opacity { enabled: !toast.rendering; NumberAnimation { duration: Motion.standardDuration; easing: Motion.standardEasing } }
            Component.onCompleted: shown = true
            onActionTriggered: toastLayer.actionTriggered()
            function leave() { shown = false; gone.start() }
            Timer { id: gone; interval: Motion.standardDuration; onTriggered: toast.destroy() }
        }
    }
}
