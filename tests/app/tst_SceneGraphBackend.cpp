// How the windows draw: Qt Quick's software renderer where OpenGL itself is drawn on the
// processor (as on the throwaway X server the tests run on), unless the environment names one.
#include "app/SceneGraphBackend.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace solvane;

class tst_SceneGraphBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void softwareRasterizers_data()
    {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("swrast") << QByteArray("Mesa DRI swrast") << true;
        QTest::newRow("software rasterizer") << QByteArray("Software Rasterizer") << true;
        QTest::newRow("intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        // A card whose driver names LLVM is still a card.
        QTest::newRow("radeon") << QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)") << false;
        QTest::newRow("nvidia") << QByteArray("NVIDIA GeForce GTX 1060/PCIe/SSE2") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }

    void softwareRasterizers()
    {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, software);
        QCOMPARE(SceneGraphBackend::isSoftwareRasterizer(renderer), software);
    }

    // Runs before any choice is made: the choice is for the whole process.
    void aBackendNamedInTheEnvironmentStands()
    {
        qputenv("QT_QUICK_BACKEND", "opengl");
        QVERIFY(!SceneGraphBackend::choose());
        QCOMPARE(QQuickWindow::graphicsApi(), QSGRendererInterface::OpenGL);
        qunsetenv("QT_QUICK_BACKEND");
    }

    void processorDrawnOpenGLDrawsInSoftware()
    {
        // The X server of the tests has no graphics card: its OpenGL is Mesa's rasterizer.
        QVERIFY(SceneGraphBackend::choose());
        QQuickView view;
        view.setSource(QUrl(QStringLiteral("data:text/plain,")));
        view.setColor(QColor(0xd0, 0x30, 0x20));
        view.resize(120, 80);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        const QImage shot = view.grabWindow();
        QCOMPARE(shot.size(), QSize(120, 80) * view.devicePixelRatio());
        QCOMPARE(shot.pixelColor(60, 40), QColor(0xd0, 0x30, 0x20));
    }
};

QTEST_MAIN(tst_SceneGraphBackend)

#include "tst_SceneGraphBackend.moc"
