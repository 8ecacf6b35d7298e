// The yardstick of the start-up benchmark: the least a Qt Quick program with a web view must do
// before its first frame, started exactly as the mail program is (drawing as it would on this
// machine).
#include "platform/web/SceneGraphBackend.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtWebEngineQuick>

#include <cstdio>

int main(int argc, char *argv[])
{
    solvane::SceneGraphBackend::chooseBeforeApplication(argc, argv);
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    solvane::SceneGraphBackend::choose();
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtWebEngine
        Window {
            width: 1280; height: 800; visible: true
            WebEngineView { anchors.fill: parent }
        }
    )");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    // Said on the render thread as the frame is swapped, as the mail program does.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        std::fputs("first frame\n", stdout);
        std::fflush(stdout);
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }, Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    return app.exec();
}
