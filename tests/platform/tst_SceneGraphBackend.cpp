// How the windows draw: Qt Quick's software renderer where OpenGL itself is drawn on the
// processor (as on the throwaway X server the tests run on), chosen before the application
// object where the X server tells, unless the environment names a backend.
#include "platform/web/SceneGraphBackend.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cstdio>
#include <cstring>

using namespace solvane;

namespace {

// Run as a child with this argument: start as the program does and say what was chosen.
constexpr const char *reportArgument = "--report-choice";

int reportChoice(int argc, char **argv)
{
    const bool early = SceneGraphBackend::chooseBeforeApplication(argc, argv);
    QGuiApplication app(argc, argv);
    const bool software = SceneGraphBackend::choose();
    const QString backend = QQuickWindow::sceneGraphBackend();
    std::printf("%s %s %s\n", early ? "early" : "late", software ? "software" : "opengl",
                backend.isEmpty() ? "default" : qPrintable(backend));
    return 0;
}

} // namespace

class tst_SceneGraphBackend : public QObject
{
    Q_OBJECT

public:
    explicit tst_SceneGraphBackend(bool chosenEarly) : chosenEarly(chosenEarly) {}

private:
    const bool chosenEarly;

    static QByteArray childReport(const QProcessEnvironment &environment)
    {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(reportArgument)});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            return "failed: " + child.readAllStandardError();
        return child.readAllStandardOutput().trimmed();
    }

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

    void opensOnX11_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<bool>("hasDisplay");
        QTest::addColumn<bool>("x11");
        QTest::newRow("nothing named, display") << QByteArray() << QByteArray() << true << true;
        QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << true << true;
        QTest::newRow("Wayland session") << QByteArray() << QByteArray("wayland") << true << false;
        QTest::newRow("no display") << QByteArray() << QByteArray() << false << false;
        QTest::newRow("xcb named in a Wayland session") << QByteArray("xcb") << QByteArray("wayland") << true << true;
        QTest::newRow("wayland named") << QByteArray("wayland") << QByteArray("x11") << true << false;
        QTest::newRow("offscreen named") << QByteArray("offscreen") << QByteArray() << true << false;
        QTest::newRow("a list of platforms") << QByteArray("wayland;xcb") << QByteArray() << true << false;
    }

    void opensOnX11()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, sessionType);
        QFETCH(bool, hasDisplay);
        QFETCH(bool, x11);
        QCOMPARE((SceneGraphBackend::Launch{platform, sessionType, hasDisplay}.opensOnX11()), x11);
    }

    void platformArgumentOutweighsEnvironment()
    {
        // The test runs with QT_QPA_PLATFORM=xcb.
        char program[] = "solvane", flag[] = "-platform", name[] = "offscreen";
        char *argv[] = {program, flag, name, nullptr};
        QCOMPARE(SceneGraphBackend::Launch::current(3, argv).platform, QByteArray("offscreen"));
        QCOMPARE(SceneGraphBackend::Launch::current(1, argv).platform, qgetenv("QT_QPA_PLATFORM"));
    }

    // The X server of the tests has no graphics card: it offers no direct rendering, so the
    // choice is made before the application object, and no OpenGL context is made with it.
    void processorDrawnOpenGLIsKnownBeforeTheApplication()
    {
        QVERIFY(chosenEarly);
        QVERIFY(SceneGraphBackend::choose());
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
        QOpenGLContext *shared = QOpenGLContext::globalShareContext();
        QVERIFY(shared);
        QVERIFY(!shared->isValid());
    }

    void softwareRendererDraws()
    {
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

    void choiceOfEachStart_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("report");
        QTest::newRow("as the program starts") << QString() << QString() << QByteArray("early software software");
        // A backend named in the environment stands: nothing is chosen, before or after.
        QTest::newRow("QT_QUICK_BACKEND") << QStringLiteral("QT_QUICK_BACKEND") << QStringLiteral("opengl")
                                          << QByteArray("late opengl default");
        QTest::newRow("QSG_RHI_BACKEND") << QStringLiteral("QSG_RHI_BACKEND") << QStringLiteral("opengl")
                                         << QByteArray("late opengl default");
        // Off X11 nothing is known before the application object; the probe after it decides.
        QTest::newRow("offscreen platform") << QStringLiteral("QT_QPA_PLATFORM") << QStringLiteral("offscreen")
                                            << QByteArray("late software software");
    }

    void choiceOfEachStart()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QByteArray, report);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!variable.isEmpty())
            environment.insert(variable, value);
        QCOMPARE(childReport(environment), report);
    }
};

int main(int argc, char **argv)
{
    if (argc == 2 && !std::strcmp(argv[1], reportArgument))
        return reportChoice(argc, argv);
    // As the program starts: the choice before the application object.
    const bool early = SceneGraphBackend::chooseBeforeApplication(argc, argv);
    QGuiApplication app(argc, argv);
    tst_SceneGraphBackend test(early);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SceneGraphBackend.moc"
