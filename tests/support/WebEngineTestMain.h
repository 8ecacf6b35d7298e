#pragma once

#include "platform/web/ReaderWebEngine.h"

#include <QGuiApplication>
#include <QTest>

#include <unistd.h>

// The main of a test that shows web views: the engine prepared before the application object,
// and its sandbox off when the tests run as root (it refuses to start otherwise).
#define SOLVANE_WEBENGINE_TEST_MAIN(TestClass)                                                     \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (geteuid() == 0)                                                                        \
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");                                           \
        solvane::ReaderWebEngine::prepare();                                                       \
        QGuiApplication app(argc, argv);                                                           \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
