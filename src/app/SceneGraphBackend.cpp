#include "app/SceneGraphBackend.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

namespace solvane::SceneGraphBackend {

bool isSoftwareRasterizer(QByteArrayView renderer)
{
    const QByteArray name = renderer.toByteArray().toLower();
    for (const char *software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.contains(software))
            return true;
    return false;
}

bool choose()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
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
    const bool software = renderer && isSoftwareRasterizer(renderer);
    context->doneCurrent();
    if (software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return software;
}

} // namespace solvane::SceneGraphBackend
