/*
 * Listens to the whole application's events and narrows them to key events whose receiver is the
 * window or an item in it. eventFilter passes an override or press to decide, which answers a
 * repeated delivery from memory and otherwise asks dispatch, where the model comes before the
 * menu. A key release clears that memory and is itself let through.
 */
#include "app/WindowKeyFilter.h"

#include "app/AppModel.h"
#include "app/MainMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace solvane {

WindowKeyFilter::WindowKeyFilter(QQuickWindow *window, AppModel *model, MainMenu *menu, QObject *parent)
    : QObject(parent), window(window), model(model), menu(menu)
{
    // On the application: the shortcut override goes to the focused item, not to the window.
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowKeyFilter::isTextEditing(const QQuickWindow *window)
{
    const QQuickItem *focus = window ? window->activeFocusItem() : nullptr;
    // Judged by whether the focused item accepts input-method text, whatever its type.
    return focus && focus->inputMethodQuery(Qt::ImEnabled).toBool();
}

bool WindowKeyFilter::dispatch(const KeyPress &press, bool textEditing)
{
    if (model && handleKey(*model, press, textEditing))
        return true;
    if (!menu)
        return false;
    const auto command = menu->commandForShortcut(QKeyCombination(press.modifiers, Qt::Key(press.key)));
    // A command the menu does not perform leaves the key unused, so it travels on to the focused
    // item.
    return command && menu->perform(*command);
}

bool WindowKeyFilter::belongsToWindow(QObject *receiver) const
{
    if (!window)
        return false;
    if (receiver == window)
        return true;
    const auto *item = qobject_cast<QQuickItem *>(receiver);
    return item && item->window() == window;
}

bool WindowKeyFilter::decide(QKeyEvent *event)
{
    const Seen now{event->key(), event->nativeScanCode(), event->modifiers(), event->timestamp(), false};
    // All four values must match for a delivery to count as the same press; dispatching it again
    // would run its command twice.
    if (last && last->key == now.key && last->scanCode == now.scanCode
        && last->modifiers == now.modifiers && last->timestamp == now.timestamp)
        return last->used;
    last = now;
    last->used = dispatch({event->key(), event->nativeScanCode(), event->modifiers(), event->text()},
                          isTextEditing(window));
    return last->used;
}

bool WindowKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    if (!belongsToWindow(watched))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyRelease) {
        last.reset();
        return false;
    }
    if (!decide(key))
        return false;
    // Accepting the override keeps the key from any shortcut; the press that follows is then
    // swallowed here as the same press.
    event->accept();
    return true;
}

} // namespace solvane
