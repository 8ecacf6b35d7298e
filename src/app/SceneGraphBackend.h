#pragma once

#include <QByteArrayView>

namespace solvane::SceneGraphBackend {

// Whether an OpenGL renderer string names a rasterizer that runs on the processor (Mesa's
// llvmpipe, softpipe and swrast).
bool isSoftwareRasterizer(QByteArrayView renderer);

// Chooses how the windows draw, after the application object and before the first window:
// Qt Quick's own software renderer where OpenGL is drawn on the processor, OpenGL otherwise.
// A backend named in the environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is left to stand.
// Answers whether the software renderer was chosen.
bool choose();

} // namespace solvane::SceneGraphBackend
