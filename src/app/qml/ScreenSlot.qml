import QtQuick
import Solvane.App

// The place of another module's screen: loads the view by name when a screens module has it,
// handing it the model (and what else it is made with); an empty area when none does, so the
// window starts whichever screens are built.
Loader {
    id: slot
    property string view
    property var properties: ({})
    readonly property url location: ScreenDirectory.screen(view)
    // What the view was last made with: a properties binding re-runs whenever anything it reads
    // notifies (a draft's every keystroke), but only a changed value makes a new view.
    property var loadedWith: ({})
    // The view is made once the slot is complete, not on each of its first property settings.
    property bool complete: false
    onLocationChanged: if (complete) reload()
    onPropertiesChanged: if (complete && !sameAsLoaded()) reload()
    Component.onCompleted: {
        complete = true
        reload()
    }
    function sameAsLoaded() {
        const keys = Object.keys(properties)
        if (keys.length !== Object.keys(loadedWith).length)
            return false
        return keys.every(key => properties[key] === loadedWith[key])
    }
    function reload() {
        loadedWith = properties
        if (location.toString().length === 0)
            source = ""
        else
            setSource(location, properties)
    }
}
