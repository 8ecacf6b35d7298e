/*
 * Describes the menu bar in one fixed table and derives the menu data, the titles and the shortcut
 * lookup from it. A command goes from trigger() to perform(), which asks state() first, and then
 * to run(), which hands it to a host callback or to the model. Enabled states are computed at each
 * call from the model, its selection and the host, so menuOpened() raises a revision to announce
 * that they may have changed. The host's callbacks and the model may both be absent, and the code
 * checks for them before use.
 */
#include "app/MainMenu.h"

#include "app/AppModel.h"
#include "app/SiblingHandOff.h"

#include <QVariantMap>

namespace solvane {

namespace {

using C = MainMenu::Command;

// The menu bar's modifiers: the command key is Ctrl, option is Alt; Archive keeps a plain
// Ctrl+E, since Ctrl+Meta is taken by many desktops.
const QList<MainMenu::Item> &table()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid between
    // calls.
    static const QList<MainMenu::Item> items = [] {
        // These names must match menuTitles() exactly: menus() compares them as text, and an item
        // under any other name would be left out of its result.
        const QString app = QStringLiteral("Solvane"), edit = QStringLiteral("Edit"),
                      message = QStringLiteral("Message"), view = QStringLiteral("View"),
                      window = QStringLiteral("Window");
        auto item = [](const QString &menu, const char *title, QKeySequence key, C command) {
            return MainMenu::Item{menu, QString::fromUtf8(title), key, command};
        };
        // A separator is an item with no command, which is how the rest of the code recognises
        // one; title and shortcut stay empty.
        auto line = [](const QString &menu) { return MainMenu::Item{menu, {}, {}, std::nullopt}; };
        const auto ctrl = Qt::CTRL, shift = Qt::SHIFT;
        return QList<MainMenu::Item>{
            item(app, "About Solvane", {}, C::about),
            line(app),
            item(app, "Settings…", QKeySequence(ctrl | Qt::Key_Comma), C::settings),
            item(app, "Add an Inbox…", {}, C::addAccount),
            line(app),
            item(app, "Get Marlune…", {}, C::openMarlune),
            line(app),
            item(app, "Hide Solvane", QKeySequence(ctrl | Qt::Key_H), C::hide),
            line(app),
            item(app, "Quit Solvane", QKeySequence(ctrl | Qt::Key_Q), C::quit),
            item(edit, "Undo", QKeySequence(ctrl | Qt::Key_Z), C::undo),
            item(edit, "Redo", QKeySequence(ctrl | shift | Qt::Key_Z), C::redo),
            line(edit),
            item(edit, "Cut", QKeySequence(ctrl | Qt::Key_X), C::cut),
            item(edit, "Copy", QKeySequence(ctrl | Qt::Key_C), C::copy),
            item(edit, "Paste", QKeySequence(ctrl | Qt::Key_V), C::paste),
            item(edit, "Select All", QKeySequence(ctrl | Qt::Key_A), C::selectAll),
            line(edit),
            item(edit, "Find", QKeySequence(ctrl | Qt::Key_F), C::find),
            item(message, "New Message", QKeySequence(ctrl | Qt::Key_N), C::newMessage),
            item(message, "Get New Mail", QKeySequence(ctrl | shift | Qt::Key_N), C::checkMail),
            item(message, "Preview New Mail in the Notch", {}, C::previewNotch),
            line(message),
            item(message, "Reply", QKeySequence(ctrl | Qt::Key_R), C::reply),
            item(message, "Reply All", QKeySequence(ctrl | shift | Qt::Key_R), C::replyAll),
            item(message, "Forward", QKeySequence(ctrl | shift | Qt::Key_F), C::forward),
            line(message),
            item(message, "Archive", QKeySequence(ctrl | Qt::Key_E), C::archive),
            item(message, "Move to Trash", QKeySequence(ctrl | Qt::Key_Backspace), C::trash),
            item(message, "Report Spam or Not Spam", QKeySequence(ctrl | shift | Qt::Key_J), C::reportSpam),
            item(message, "Star", QKeySequence(ctrl | shift | Qt::Key_L), C::toggleStar),
            item(message, "Mark as Read or Unread", QKeySequence(ctrl | shift | Qt::Key_U), C::toggleRead),
            item(view, "Inbox", QKeySequence(ctrl | Qt::Key_1), C::showInbox),
            item(view, "Starred", QKeySequence(ctrl | Qt::Key_2), C::showStarred),
            item(view, "Sent", QKeySequence(ctrl | Qt::Key_3), C::showSent),
            item(view, "Spam", QKeySequence(ctrl | Qt::Key_4), C::showSpam),
            item(view, "Subscriptions", QKeySequence(ctrl | Qt::Key_5), C::showSubscriptions),
            line(view),
            item(view, "Show Window", QKeySequence(ctrl | Qt::Key_0), C::showWindow),
            item(window, "Close", QKeySequence(ctrl | Qt::Key_W), C::close),
            item(window, "Minimize", QKeySequence(ctrl | Qt::Key_M), C::minimize),
            item(window, "Zoom", {}, C::zoom),
        };
    }();
    return items;
}

bool isEditCommand(C command)
{
    switch (command) {
    case C::undo: case C::redo: case C::cut: case C::copy: case C::paste: case C::selectAll:
        return true;
    default:
        return false;
    }
}

QString editCommandName(C command)
{
    switch (command) {
    case C::undo: return QStringLiteral("undo");
    case C::redo: return QStringLiteral("redo");
    case C::cut: return QStringLiteral("cut");
    case C::copy: return QStringLiteral("copy");
    case C::paste: return QStringLiteral("paste");
    // The default also catches commands that are not edit commands, so run() checks isEditCommand
    // before it asks for a name.
    default: return QStringLiteral("selectAll");
    }
}

// The selected message as the store knows it now; none without a selection or for a key
// that no longer resolves.
std::optional<MessageSummary> selectedMessage(const AppModel &model)
{
    if (!model.selectedID())
        return std::nullopt;
    return model.store()->message(*model.selectedID());
}

} // namespace

MainMenu::MainMenu(Host host, QObject *parent) : QObject(parent), hostField(std::move(host)) {}

void MainMenu::setModel(AppModel *model)
{
    // A different model can change titles and enabled states, so the revision is raised at once
    // and not only when a menu next opens.
    modelField = model;
    menuOpened();
}

const QList<MainMenu::Item> &MainMenu::items()
{
    return table();
}

QStringList MainMenu::menuTitles()
{
    return {QStringLiteral("Solvane"), QStringLiteral("Edit"), QStringLiteral("Message"),
            QStringLiteral("View"), QStringLiteral("Window")};
}

QString MainMenu::shortcutText(const QKeySequence &shortcut)
{
    return shortcut.toString(QKeySequence::NativeText);
}

MainMenu::State MainMenu::state(Command command) const
{
    QString title;
    // Separators never match, since an empty optional is not equal to any command. A command
    // missing from the table gets an empty title.
    for (const Item &item : table())
        if (item.command == command)
            title = item.title;

    // Commands the application or the window answer for itself: always there.
    switch (command) {
    // Answered before the model is looked at, so these stay on with no model set and with no
    // account.
    case C::about: case C::hide: case C::quit: case C::close: case C::minimize: case C::zoom:
    case C::showWindow: case C::addAccount: case C::openMarlune:
        return {true, title};
    default:
        break;
    }
    // Edit commands follow the host's textEditing callback; with no callback set they are off.
    if (isEditCommand(command))
        return {hostField.textEditing && hostField.textEditing(), title};
    // Replaces the table's "Report Spam or Not Spam", also when there is no model; a selected junk
    // message changes it again below.
    if (command == C::reportSpam)
        title = QStringLiteral("Report Spam");
    if (!modelField)
        return {false, title};

    const AppModel &model = *modelField;
    const bool hasAccounts = !model.store()->accounts().isEmpty();
    const std::optional<MessageSummary> selected = selectedMessage(model);
    // Needs a message the store still finds, not just a selected key, and an open draft turns it
    // off.
    const bool hasMessage = selected && !model.compose();

    switch (command) {
    case C::reply: case C::replyAll: case C::forward: case C::trash: case C::toggleStar:
    case C::toggleRead:
        return {hasMessage, title};
    case C::archive:
        return {hasMessage && selected->kind == MailboxKind::inbox, title};
    case C::reportSpam: {
        const bool junk = selected && selected->kind == MailboxKind::junk;
        // An open draft leaves this one on: it acts on the list, not on the card.
        return {selected && (junk || selected->kind == MailboxKind::inbox),
                junk ? QStringLiteral("Not Spam") : title};
    }
    default:
        // The rest, such as the page commands, Settings and New Message, need at least one
        // account. previewNotch ends up here too, though run() gives it to the host and not to the
        // model.
        return {hasAccounts, title};
    }
}

bool MainMenu::perform(Command command)
{
    // The state may have changed since the menu was last drawn, so it is asked again here; false
    // tells the caller that nothing was run.
    if (!state(command).enabled)
        return false;
    run(command);
    return true;
}

// Does not check whether the command is enabled: perform() does that before it calls this.
// Commands are sorted in two steps, first those the host carries out alone, then those that need
// the model.
void MainMenu::run(Command command)
{
    // A host may leave callbacks unset, and calling an empty std::function would throw
    // std::bad_function_call.
    auto call = [](const std::function<void()> &f) {
        if (f)
            f();
    };
    if (isEditCommand(command)) {
        if (hostField.editCommand)
            hostField.editCommand(editCommandName(command));
        return;
    }
    switch (command) {
    case C::about: call(hostField.showAbout); return;
    case C::hide: call(hostField.hideApplication); return;
    case C::quit: call(hostField.quit); return;
    case C::close: call(hostField.closeWindow); return;
    case C::minimize: call(hostField.minimizeWindow); return;
    case C::zoom: call(hostField.zoomWindow); return;
    case C::showWindow: call(hostField.raiseWindow); return;
    case C::openMarlune:
        // A browser that fails to start has nothing to tell the user here.
        if (hostField.openURL)
            hostField.openURL(siblingAppPageURL());
        return;
    case C::previewNotch: call(hostField.previewNotch); return;
    default:
        break;
    }
    if (!modelField)
        return;
    AppModel &model = *modelField;
    // Settings, subscriptions, adding an inbox and a new message raise the window first; the other
    // commands here leave it where it is.
    switch (command) {
    case C::settings:
        call(hostField.raiseWindow);
        model.showPage(Page::settings);
        return;
    case C::showSubscriptions:
        call(hostField.raiseWindow);
        model.showPage(Page::subscriptions);
        return;
    case C::addAccount:
        call(hostField.raiseWindow);
        model.setAddingAccount(true);
        return;
    case C::newMessage:
        call(hostField.raiseWindow);
        model.newMessage(QString());
        return;
    case C::showInbox: model.showPage(Page::inbox); return;
    case C::showStarred: model.showPage(Page::starred); return;
    case C::showSent: model.showPage(Page::sent); return;
    case C::showSpam: model.showPage(Page::spam); return;
    case C::find: model.requestSearchFocus(); return;
    case C::checkMail: model.startRefresh(); return;
    case C::reply: model.reply(false); return;
    case C::replyAll: model.reply(true); return;
    case C::forward: model.forward(); return;
    case C::archive: model.archive(); return;
    case C::trash: model.trash(); return;
    case C::toggleStar: model.toggleStar(); return;
    case C::toggleRead: model.toggleRead(); return;
    case C::reportSpam: {
        // The selection is read again with the same junk test as in state(), so the action agrees
        // with the title: markNotSpam() under "Not Spam", markSpam() under "Report Spam".
        const std::optional<MessageSummary> selected = selectedMessage(model);
        if (selected && selected->kind == MailboxKind::junk)
            model.markNotSpam();
        else
            model.markSpam();
        return;
    }
    default:
        return;
    }
}

std::optional<MainMenu::Command> MainMenu::commandForShortcut(QKeyCombination key) const
{
    // Shift is part of these shortcuts; keypad and group-switch flags are not.
    const Qt::KeyboardModifiers counted =
        key.keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    // Rebuilt from the counted flags so that it can equal a table entry: Ctrl+1 on the keypad also
    // carries KeypadModifier and would otherwise match nothing.
    const QKeySequence pressed(QKeyCombination(counted, key.key()));
    // Edit shortcuts are passed over: Ctrl+N gives newMessage, but Ctrl+Z gives none although the
    // table holds it. Separators and items without a shortcut are skipped as well.
    for (const Item &item : table())
        if (item.command && !item.shortcut.isEmpty() && item.shortcut == pressed
            && !isEditCommand(*item.command))
            return item.command;
    return std::nullopt;
}

QVariantList MainMenu::menus() const
{
    QVariantList result;
    for (const QString &menu : menuTitles()) {
        QVariantList entries;
        for (const Item &item : table()) {
            if (item.menu != menu)
                continue;
            // The command travels as an int, with -1 for a separator; isEnabled(), titleOf() and
            // trigger() cast it back.
            entries.append(QVariantMap{
                {QStringLiteral("command"), item.command ? int(*item.command) : -1},
                {QStringLiteral("title"), item.title},
                {QStringLiteral("shortcut"), shortcutText(item.shortcut)},
                {QStringLiteral("separator"), !item.command.has_value()},
            });
        }
        result.append(QVariantMap{{QStringLiteral("title"), menu}, {QStringLiteral("items"), entries}});
    }
    return result;
}

QString MainMenu::versionLine()
{
    return QStringLiteral("Version " SOLVANE_VERSION);
}

void MainMenu::menuOpened()
{
    // Raised before the signal, so a listener that reads it sees the new number.
    ++revisionField;
    Q_EMIT revisionChanged();
}

bool MainMenu::isEnabled(int command) const
{
    return state(Command(command)).enabled;
}

QString MainMenu::titleOf(int command) const
{
    return state(Command(command)).title;
}

void MainMenu::trigger(int command)
{
    // The result of perform() is dropped: a disabled command is simply ignored.
    perform(Command(command));
}

} // namespace solvane
