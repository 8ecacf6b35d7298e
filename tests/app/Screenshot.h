#pragma once

#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QSet>
#include <QString>
#include <QTest>

namespace solvane::testing {

// Grabs a shown window, checks it is the expected size and not blank, and keeps it as a PNG
// in the test's working folder (the build tree), where it can be looked at after the run.
inline bool grabAndKeep(QQuickWindow *window, QSize expected, const QString &name, QString *why)
{
    if (!QTest::qWaitForWindowExposed(window)) {
        *why = QStringLiteral("the window was never shown");
        return false;
    }
    // Two frames, so images and animations begun at the first have settled into the second.
    QTest::qWait(50);
    window->requestUpdate();
    QTest::qWait(50);
    const QImage image = window->grabWindow();
    if (image.isNull()) {
        *why = QStringLiteral("the grab is empty");
        return false;
    }
    const QSize logical = image.size() / window->devicePixelRatio();
    if (logical != expected) {
        *why = QStringLiteral("grabbed %1 x %2, expected %3 x %4")
                   .arg(logical.width()).arg(logical.height()).arg(expected.width()).arg(expected.height());
        return false;
    }
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    const QString path = QDir::current().absoluteFilePath(name + QStringLiteral(".png"));
    image.save(path);
    if (colours.size() < 24) {
        *why = QStringLiteral("the grab is nearly blank (%1 colours): %2").arg(colours.size()).arg(path);
        return false;
    }
    return true;
}

} // namespace solvane::testing
