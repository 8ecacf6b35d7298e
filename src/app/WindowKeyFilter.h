#pragma once

#include "app/KeyCommands.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QQuickWindow;

namespace solvane {

class AppModel;
class MainMenu;

// The main window's key monitor. It sees every key press meant for the window before any
// shortcut or focused control does: first the model's key commands, then the menu's
// shortcuts (each only when the menu's rule enables its item). A key either of them takes goes
// no further. Keys of other windows (the About box, a file dialog) pass untouched.
class WindowKeyFilter : public QObject
{
    Q_OBJECT
public:
    WindowKeyFilter(QQuickWindow *window, AppModel *model, MainMenu *menu, QObject *parent = nullptr);

    // The decision for one press: whether the key was used.
    bool dispatch(const KeyPress &press, bool textEditing);
    // A text field or editor of the window has the keyboard focus.
    static bool isTextEditing(const QQuickWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToWindow(QObject *receiver) const;
    bool decide(QKeyEvent *event);

    QPointer<QQuickWindow> window;
    QPointer<AppModel> model;
    QPointer<MainMenu> menu;
    // Qt asks about one press up to three times (the shortcut override to the focused item,
    // then the press to the window and again to the item): the first answer stands for all.
    struct Seen {
        int key = 0;
        quint32 scanCode = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
        bool used = false;
    };
    std::optional<Seen> last;
};

} // namespace solvane
