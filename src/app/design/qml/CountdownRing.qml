import QtQuick
import Solvane.Design

// What is left of a countdown: a faint track and a bright arc from 12 o'clock.
Canvas {
    id: ring
    property alias start: timeline.start
    property alias end: timeline.end
    property alias rendering: timeline.rendering
    readonly property alias fraction: timeline.fraction
    implicitWidth: 15
    implicitHeight: 15
    antialiasing: true
    Accessible.ignored: true

    CountdownTimeline {
        id: timeline
        onFractionChanged: ring.requestPaint()
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const c = width / 2
        const r = c - 1
        ctx.lineWidth = 2
        ctx.lineCap = "butt"
        ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.2)
        ctx.beginPath()
        ctx.arc(c, c, r, 0, 2 * Math.PI)
        ctx.stroke()
        if (fraction <= 0)
            return
        ctx.lineCap = "round"
        ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.9)
        ctx.beginPath()
        ctx.arc(c, c, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * fraction)
        ctx.stroke()
    }
}
