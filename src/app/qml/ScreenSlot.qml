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
    onLocationChanged: reload()
    onPropertiesChanged: reload()
    Component.onCompleted: reload()
    function reload() {
        if (location.toString().length === 0)
            source = ""
        else
            setSource(location, properties)
    }
}
