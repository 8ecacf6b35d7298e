/*
 * Talks to the X server over the xcb connection Qt already holds, to set window-manager properties
 * and to ask for a compositor. A null connection, as off X11 or before the application object
 * exists, makes the calls do nothing or answer false. Property names are first turned into atoms,
 * each by a round trip that waits for the server.
 */
#include "platform/X11WindowHints.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace solvane {

namespace {

xcb_connection_t *connection()
{
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The reply is allocated by xcb and freed here; a failed request gives a null reply and so
// XCB_ATOM_NONE. The 0 lets the server create an atom that does not exist yet.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

} // namespace

bool X11WindowHints::isX11()
{
    return connection() != nullptr;
}

void X11WindowHints::keepAboveOnAllDesktops(QWindow *window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t states[] = {atom(c, "_NET_WM_STATE_STICKY"), atom(c, "_NET_WM_STATE_ABOVE")};
    // Replace mode drops any other states already in the property.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        2, states);
    // Every desktop, as a sticky window's desktop reads.
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // Without the flush the last request could stay in xcb's output buffer.
    xcb_flush(c);
}

bool X11WindowHints::compositorRunning()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    // Qt's xcb platform works on the default screen, the first one here.
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, atom(c, "_NET_WM_CM_S0")), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    free(reply);
    return owned;
}

} // namespace solvane
