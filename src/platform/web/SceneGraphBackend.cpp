#include "platform/web/SceneGraphBackend.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>

QT_BEGIN_NAMESPACE
// Qt's own hook for the context every other one shares with (the web engine sets it the same way).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace solvane::SceneGraphBackend {
namespace {

bool chosenSoftware = false;

bool backendNamedInEnvironment()
{
    return qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
}

// Mesa draws with a graphics card on X11 only through DRI3 or DRI2; without both (a virtual
// frame buffer, a remote display) its OpenGL is its rasterizer. A server that cannot be
// reached answers false: the choice is then left to the probe after the application object.
bool xServerLacksDirectRendering()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool lacks = false;
    if (!xcb_connection_has_error(connection)) {
        const char *names[] = {"DRI3", "DRI2"};
        xcb_query_extension_cookie_t cookies[2];
        for (int i = 0; i < 2; ++i)
            cookies[i] = xcb_query_extension(connection, uint16_t(std::strlen(names[i])), names[i]);
        int answered = 0;
        int present = 0;
        for (xcb_query_extension_cookie_t cookie : cookies) {
            xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
            if (reply) {
                ++answered;
                present += reply->present ? 1 : 0;
            }
            std::free(reply);
        }
        lacks = answered == 2 && present == 0;
    }
    xcb_disconnect(connection);
    return lacks;
}

} // namespace

bool isSoftwareRasterizer(QByteArrayView renderer)
{
    const QByteArray name = renderer.toByteArray().toLower();
    for (const char *software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.contains(software))
            return true;
    return false;
}

Launch Launch::current(int argc, char **argv)
{
    Launch launch;
    launch.platform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "-platform") || !std::strcmp(argv[i], "--platform"))
            launch.platform = argv[i + 1];
    launch.sessionType = qgetenv("XDG_SESSION_TYPE");
    launch.hasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    return launch;
}

bool Launch::opensOnX11() const
{
    if (!platform.isEmpty())
        return platform == "xcb";
    return hasDisplay && sessionType != "wayland";
}

bool chooseBeforeApplication(int argc, char **argv)
{
    if (chosenSoftware)
        return true;
    if (backendNamedInEnvironment() || !Launch::current(argc, argv).opensOnX11() || !xServerLacksDirectRendering())
        return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The web engine makes its shared context with the application object unless one is set
    // already; a context that is never created stands in for it. With the software renderer
    // the engine composes its pages without OpenGL and never looks at it.
    static QOpenGLContext *placeholder = nullptr;
    placeholder = new QOpenGLContext;
    qt_gl_set_global_share_context(placeholder);
    // It goes with the application object, while Qt is still there to take it down.
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        delete std::exchange(placeholder, nullptr);
    });
    chosenSoftware = true;
    return true;
}

bool choose()
{
    if (chosenSoftware)
        return true;
    if (backendNamedInEnvironment())
        return false;
    // On a processor-drawn OpenGL every shader of the first frame is compiled on the processor
    // (about a hundred milliseconds for the main window), and every frame is drawn whole; the
    // software renderer compiles nothing and redraws only what changed. The web engine's
    // shared context, made with the application object, tells which OpenGL this is; without
    // one, a context of its own.
    QOpenGLContext own;
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    if (!context) {
        if (!own.create())
            return false;
        context = &own;
    }
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return false;
    const auto *renderer = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    chosenSoftware = renderer && isSoftwareRasterizer(renderer);
    context->doneCurrent();
    if (chosenSoftware)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return chosenSoftware;
}

} // namespace solvane::SceneGraphBackend
