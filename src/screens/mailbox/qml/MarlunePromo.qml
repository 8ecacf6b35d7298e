import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Solvane.App
import Solvane.Design
import Solvane.Mailbox

// The sibling app's card: in the button's popover (compact) and on the settings page.
ColumnLayout {
    id: promo
    // Other screens place it by name and hand it the model as `model`.
    required property AppModel model
    readonly property AppModel appModel: model
    property bool compact: false
    spacing: 10

    Label {
        text: SiblingAppTexts.promoTitle
        font: Typeface.font(promo.compact ? 14 : 16, Font.DemiBold)
        color: Appearance.colors.ink(0.92)
    }
    Label {
        Layout.fillWidth: true
        text: SiblingAppTexts.promoText
        font: Typeface.font(12.5)
        color: Appearance.colors.ink(0.6)
        wrapMode: Text.Wrap
    }
    Text {
        text: SiblingAppTexts.promoLink
        font: Typeface.font(12.5, Font.DemiBold)
        color: Appearance.colors.ink(0.92)
        Accessible.role: Accessible.Link
        Accessible.name: text
        Accessible.onPressAction: ReaderActions.openLink(promo.appModel.siblingAppPageURL)
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: ReaderActions.openLink(promo.appModel.siblingAppPageURL)
        }
    }
    Label {
        Layout.fillWidth: true
        text: SiblingAppTexts.promoNote
        font: Typeface.font(11)
        color: Appearance.colors.ink(0.42)
        wrapMode: Text.Wrap
    }
}
