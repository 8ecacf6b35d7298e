#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace solvane::SceneGraphBackend {

// Whether an OpenGL renderer string names a rasterizer that runs on the processor (Mesa's
// llvmpipe, softpipe and swrast).
bool isSoftwareRasterizer(QByteArrayView renderer);

// What the process will open its windows on, as Qt reads it from the command line and the
// environment.
struct Launch {
    QByteArray platform;    // the "-platform" argument, else QT_QPA_PLATFORM
    QByteArray sessionType; // XDG_SESSION_TYPE
    bool hasDisplay = false; // DISPLAY is set

    static Launch current(int argc, char **argv);
    // The X11 platform: named, or the default where nothing is named, a display is set and the
    // session is not a Wayland one (Qt prefers Wayland there).
    bool opensOnX11() const;
};

// Before the application object. On an X server that offers no direct rendering (neither DRI3
// nor DRI2) OpenGL can only be drawn on the processor: the software renderer is chosen at
// once, and the web engine's shared OpenGL context, which it would otherwise make with the
// application object (loading the whole rasterizer, tens of milliseconds), is not made, since
// nothing draws with OpenGL then. A backend named in the environment (QT_QUICK_BACKEND,
// QSG_RHI_BACKEND) is left to stand. Answers whether the software renderer was chosen.
bool chooseBeforeApplication(int argc, char **argv);

// After the application object and before the first window, where the choice is not made yet:
// Qt Quick's own software renderer where OpenGL is drawn on the processor, OpenGL otherwise.
// A backend named in the environment is left to stand. Answers whether the software renderer
// is the choice.
bool choose();

} // namespace solvane::SceneGraphBackend
