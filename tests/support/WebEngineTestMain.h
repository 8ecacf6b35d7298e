#pragma once

#include "platform/web/ReaderWebEngine.h"
#include "platform/web/SceneGraphBackend.h"

#include <QGuiApplication>
#include <QTest>

#include <unistd.h>

// The main of a test that shows web views, started as the program starts: the windows' drawing
// chosen and the engine prepared before the application object, and the engine's sandbox off
// when the tests run as root (it refuses to start otherwise).
#define SOLVANE_WEBENGINE_TEST_MAIN(TestClass)                                                     \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (geteuid() == 0)                                                                        \
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");                                           \
        solvane::SceneGraphBackend::chooseBeforeApplication(argc, argv);                           \
        solvane::ReaderWebEngine::prepare();                                                       \
        QGuiApplication app(argc, argv);                                                           \
        solvane::SceneGraphBackend::choose();                                                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
