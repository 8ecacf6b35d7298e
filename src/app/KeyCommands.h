#pragma once

#include <QString>
#include <Qt>

#include <optional>

namespace solvane {

class AppModel;

// One key press as the window's key filter sees it.
struct KeyPress {
    int key = 0;                 // Qt::Key
    quint32 scanCode = 0;        // the X keyboard's key code, for the top-row digits
    Qt::KeyboardModifiers modifiers;
    QString text;                // what the key typed (QKeyEvent::text)

    // The characters the key types without Ctrl, Alt or Meta, but with Shift ("#" for
    // Shift+3 on a US layout); empty for keys that type nothing.
    QString characters() const;
};

// The top-row digit of an X key code (10 is "1" … 18 is "9", 19 is "0"), whatever the layout
// prints on those keys; none for any other key.
std::optional<int> keyCodeDigit(quint32 scanCode);

// The main window's single-key mail commands, Ctrl+Alt+digit for the scope and Ctrl+Z for
// undo send. Answers whether the key was used; a used key goes no further (not to the menus,
// not to the focused control). `textEditing`: a text field has the keyboard focus.
bool handleKey(AppModel &model, const KeyPress &press, bool textEditing);

} // namespace solvane
