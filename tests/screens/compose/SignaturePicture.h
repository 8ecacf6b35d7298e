#pragma once

#include "mail/HandSignature.h"

#include <QBuffer>
#include <QImage>

namespace solvane::test {

// A stored hand signature that decodes: a plain PNG of twice its display size.
inline HandSignature signaturePicture(QSize points = QSize(30, 12))
{
    QImage image(points * 2, QImage::Format_ARGB32);
    image.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return HandSignature{png, double(points.width()), double(points.height())};
}

} // namespace solvane::test
