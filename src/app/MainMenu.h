#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>

#include <functional>
#include <optional>

namespace solvane {

class AppModel;

// The main menu: one table of every item (menu, title, shortcut, command), the rule that
// enables each command from the model's state (and retitles the spam command), and the commands
// themselves. The window's menu bar draws the table; the window's key filter fires the
// shortcuts through `commandForShortcut`, so an item's shortcut runs only when the same rule
// would enable the item.
class MainMenu : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application delegate makes the one menu")
    // [{title, items: [{command, title, shortcut, separator}]}], for the menu bar.
    Q_PROPERTY(QVariantList menus READ menus CONSTANT)
    // Bumped whenever a menu opens, so the bar's bindings read the rules afresh.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // The About box's line: "Version " and this build's version.
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)

public:
    enum class Command {
        about, settings, addAccount, openMarlune, hide, quit,
        undo, redo, cut, copy, paste, selectAll, find,
        newMessage, checkMail, previewNotch, reply, replyAll, forward,
        archive, trash, reportSpam, toggleStar, toggleRead,
        showInbox, showStarred, showSent, showSpam, showSubscriptions, showWindow,
        close, minimize, zoom,
    };
    Q_ENUM(Command)

    struct Item {
        QString menu;
        QString title;                  // empty for a separator
        QKeySequence shortcut;
        std::optional<Command> command; // none for a separator
    };

    struct State {
        bool enabled = false;
        QString title;
    };

    // What the menu asks of the application and its window.
    struct Host {
        std::function<void()> raiseWindow;
        std::function<void()> quit;
        std::function<void()> hideApplication;
        std::function<void()> closeWindow;
        std::function<void()> minimizeWindow;
        std::function<void()> zoomWindow;
        std::function<void()> showAbout;
        std::function<void()> previewNotch; // empty until the announcer exists
        std::function<bool(const QUrl &)> openURL;
        // Whether a text field has the keyboard focus, and the edit command sent to it
        // ("undo", "redo", "cut", "copy", "paste", "selectAll").
        std::function<bool()> textEditing;
        std::function<void(const QString &)> editCommand;
    };

    // `model` may be null until start-up has made it: every command that needs it is off.
    explicit MainMenu(Host host, QObject *parent = nullptr);
    void setModel(AppModel *model);
    AppModel *model() const { return modelField; }
    Host &host() { return hostField; }

    static const QList<Item> &items();
    // The five menus in order: "Solvane", "Edit", "Message", "View", "Window".
    static QStringList menuTitles();
    static QString shortcutText(const QKeySequence &shortcut);

    State state(Command command) const;
    // Runs the command when its rule enables it; answers whether it ran.
    bool perform(Command command);
    // The command whose shortcut is this key, if any; edit commands are left to the focused
    // field, which does them itself.
    std::optional<Command> commandForShortcut(QKeyCombination key) const;

    QVariantList menus() const;
    int revision() const { return revisionField; }
    static QString versionLine();
    Q_INVOKABLE void menuOpened();
    Q_INVOKABLE bool isEnabled(int command) const;
    Q_INVOKABLE QString titleOf(int command) const;
    Q_INVOKABLE void trigger(int command);

Q_SIGNALS:
    void revisionChanged();

private:
    void run(Command command);

    Host hostField;
    AppModel *modelField = nullptr;
    int revisionField = 0;
};

} // namespace solvane
