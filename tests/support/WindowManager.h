#pragma once

#include <QProcess>
#include <QTest>

namespace solvane::testing {

// Starts openbox on the test's X server and waits until it manages the screen. Running is not
// yet managing: a window mapped before the manager has taken the screen stays unmanaged, is
// never made active and does not hear Alt+F4. The manager says it is there with its check
// window on the root.
inline bool startWindowManager(QProcess &windowManager,
                               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    windowManager.setProcessEnvironment(environment);
    windowManager.start(QStringLiteral("openbox"), {});
    if (!windowManager.waitForStarted())
        return false;
    return QTest::qWaitFor([&] {
        QProcess xprop;
        xprop.setProcessEnvironment(environment);
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
    }, 20000);
}

} // namespace solvane::testing
