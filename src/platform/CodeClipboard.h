#pragma once

#include <QString>

namespace solvane {

// Puts a sign-in code on the clipboard, marked for clipboard managers as a secret so that
// they keep it out of their history, and answers whether the clipboard holds it afterwards.
class CodeClipboard
{
public:
    // On Wayland a window without focus cannot set the clipboard: nothing is tried then.
    static bool copy(const QString &code, bool windowFocused);
    // The same for a named platform, for callers that must decide before the copy.
    static bool canCopy(const QString &platformName, bool windowFocused);
};

} // namespace solvane
