import QtQuick
import QtWebEngine

WebEngineView {
    width: 900
    height: 720
}
