// Single-key mail commands, Ctrl+Alt with a digit for the inboxes, and Ctrl+Z for a held send.
// Command, option and control of the original layout are Ctrl, Alt and Meta here.
#include "app/AppModel.h"

namespace solvane {

std::optional<int> keyCodeDigit(quint32 nativeScanCode)
{
    // X11 (evdev) key codes of the top-row digit keys: 10 is "1" … 18 is "9", 19 is "0",
    // whatever the layout prints on them.
    if (nativeScanCode >= 10 && nativeScanCode <= 18)
        return int(nativeScanCode) - 9;
    if (nativeScanCode == 19)
        return 0;
    return std::nullopt;
}

bool AppModel::handleKey(int key, int modifiers, quint32 nativeScanCode, bool editing)
{
    const auto held = Qt::KeyboardModifiers(modifiers);
    const bool command = held.testFlag(Qt::ControlModifier);
    const bool option = held.testFlag(Qt::AltModifier);
    const bool control = held.testFlag(Qt::MetaModifier);
    // The character of the key with shift applied (Shift+3 on a US layout is "#"), lower-cased.
    const QChar character = key >= 0x20 && key <= 0x7e ? QChar(key).toLower() : QChar();

    if (command && option && !control) {
        if (composeField)
            return false;
        std::optional<int> digit;
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            digit = key - Qt::Key_0;
        else
            digit = keyCodeDigit(nativeScanCode);
        const QList<Account> accounts = storeField->orderedAccounts();
        if (!digit || *digit > accounts.size())
            return false;
        setScope(*digit == 0 ? MailScope::everything() : MailScope::account(accounts.at(*digit - 1).id));
        if (sectionField == Page::settings || sectionField == Page::subscriptions || addingAccountField) {
            setAddingAccount(false);
            setSection(Page::inbox);
        }
        return true;
    }
    if (command && !option && !control) {
        if (pendingSendField && !composeField && !editing && character == u'z') {
            undoSend();
            return true;
        }
        return false;
    }
    if (composeField || editing || addingAccountField || sectionField == Page::settings
        || sectionField == Page::subscriptions || command || option || control)
        return false;
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace: trash(); return true;
    case Qt::Key_Up: moveSelection(-1); return true;
    case Qt::Key_Down: moveSelection(1); return true;
    case Qt::Key_Escape:
        if (!selectedIDField)
            return false;
        setSelectedID(std::nullopt);
        return true;
    default: break;
    }
    switch (character.unicode()) {
    case u'j': moveSelection(1); return true;
    case u'k': moveSelection(-1); return true;
    case u'e': archive(); return true;
    case u'#': trash(); return true;
    case u's': toggleStar(); return true;
    case u'u': toggleRead(); return true;
    case u'r': reply(false); return true;
    case u'a': reply(true); return true;
    case u'f': forward(); return true;
    case u'c': newMessage(); return true;
    case u'/': requestSearchFocus(); return true;
    default: return false;
    }
}

} // namespace solvane
