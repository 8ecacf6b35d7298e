#pragma once

class QWindow;

namespace solvane {

// Window-manager hints that Qt has no API for, set over xcb. Each does nothing off X11.
class X11WindowHints
{
public:
    // Above other windows and on every desktop (_NET_WM_STATE_ABOVE and _STICKY).
    static void keepAboveOnAllDesktops(QWindow *window);
    // A compositing manager owns the screen's _NET_WM_CM_Sn selection: only then are
    // transparent windows drawn transparent.
    static bool compositorRunning();
    static bool isX11();
};

} // namespace solvane
