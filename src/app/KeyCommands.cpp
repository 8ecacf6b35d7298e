#include "app/KeyCommands.h"

#include "app/AppModel.h"

namespace solvane {

QString KeyPress::characters() const
{
    // With Ctrl held the typed text is a control character (Ctrl+Z gives U+001A) or nothing,
    // so the key's own symbol stands in for it then.
    bool printable = !text.isEmpty();
    for (QChar c : text)
        if (!c.isPrint())
            printable = false;
    if (printable)
        return text;
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis)
        return QString(QChar(key)).toLower();
    return {};
}

std::optional<int> keyCodeDigit(quint32 scanCode)
{
    if (scanCode >= 10 && scanCode <= 18)
        return int(scanCode) - 9;
    if (scanCode == 19)
        return 0;
    return std::nullopt;
}

namespace {

// Ctrl+Alt+digit: the scope of the mailbox pages, whatever has the focus.
bool switchScope(AppModel &model, const KeyPress &press)
{
    if (model.compose())
        return false;
    bool isNumber = false;
    int digit = press.characters().toInt(&isNumber);
    if (!isNumber) {
        const std::optional<int> byKey = keyCodeDigit(press.scanCode);
        if (!byKey)
            return false;
        digit = *byKey;
    }
    const QList<Account> accounts = model.store()->orderedAccounts();
    if (digit < 0 || digit > accounts.size())
        return false;
    model.setScope(digit == 0 ? MailScope::everything() : MailScope::account(accounts[digit - 1].id));
    if (model.section() == Page::settings || model.section() == Page::subscriptions
        || model.addingAccount()) {
        model.setAddingAccount(false);
        model.setSection(Page::inbox);
    }
    return true;
}

bool mailCommand(AppModel &model, const KeyPress &press)
{
    switch (press.key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        model.trash();
        return true;
    case Qt::Key_Up:
        model.moveSelection(-1);
        return true;
    case Qt::Key_Down:
        model.moveSelection(1);
        return true;
    case Qt::Key_Escape:
        if (!model.selectedID())
            return false;
        model.setSelectedID(std::nullopt);
        return true;
    default:
        break;
    }
    const QString c = press.characters().toLower();
    if (c == u"j")
        model.moveSelection(1);
    else if (c == u"k")
        model.moveSelection(-1);
    else if (c == u"e")
        model.archive();
    else if (c == u"#")
        model.trash();
    else if (c == u"s")
        model.toggleStar();
    else if (c == u"u")
        model.toggleRead();
    else if (c == u"r")
        model.reply(false);
    else if (c == u"a")
        model.reply(true);
    else if (c == u"f")
        model.forward();
    else if (c == u"c")
        model.newMessage(QString());
    else if (c == u"/")
        model.requestSearchFocus();
    else
        return false;
    return true;
}

} // namespace

bool handleKey(AppModel &model, const KeyPress &press, bool textEditing)
{
    // Ctrl stands for the command key, Alt for option and Meta for control. Shift, keypad and
    // AltGr (group switch) never count, so "#" typed with AltGr is still a plain key.
    const Qt::KeyboardModifiers counted =
        press.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);

    if (counted == (Qt::ControlModifier | Qt::AltModifier))
        return switchScope(model, press);

    if (counted == Qt::ControlModifier) {
        if (model.pendingSend() && !model.compose() && !textEditing
            && press.characters().toLower() == u"z") {
            model.undoSend();
            return true;
        }
        return false;
    }

    if (counted != Qt::NoModifier || model.compose() || textEditing || model.addingAccount()
        || model.section() == Page::settings || model.section() == Page::subscriptions)
        return false;
    return mailCommand(model, press);
}

} // namespace solvane
