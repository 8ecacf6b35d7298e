#pragma once

// A throwaway desktop for driving the real program from outside: a private home, a private
// session bus and a window manager on the test's X server, and the X tools to look at and
// drive windows.
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/WindowManager.h"

class OutsideDesktop
{
public:
    QProcessEnvironment environment;

    // Starts the bus and the window manager; false (with a failed check) when either can't run.
    bool start()
    {
        environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QString path = home.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(path);
            environment.insert(QString::fromLatin1(name), path);
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        if (!bus.waitForStarted() || !bus.waitForReadyRead(10000))
            return false;
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus.readLine()).trimmed());
        return solvane::testing::startWindowManager(windowManager, environment);
    }

    ~OutsideDesktop()
    {
        for (QProcess *process : {&windowManager, &bus}) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }

    // A tool's standard output, or empty when it did not finish in time.
    QString run(const QString &tool, const QStringList &arguments, int timeout = 10000) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(tool, arguments);
        if (!process.waitForFinished(timeout))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Keys typed from outside reach the window the manager has made active; a busy machine
    // can take a while to get there.
    bool activate(const QString &id) const
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong()
            == id.trimmed().toULongLong();
    }

    // The id of the program's visible main window, or empty.
    QString mainWindow() const
    {
        return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QStringLiteral("^Solvane$")})
            .split(u'\n', Qt::SkipEmptyParts)
            .value(0);
    }

    // Waits for the main window to be visible; its id, or empty after `timeout` ms. (A search can
    // come back empty while other windows come and go, so one sighting is taken as it is.)
    QString waitForMainWindow(int timeout) const
    {
        QDeadlineTimer deadline(timeout);
        do {
            const QString id = mainWindow();
            if (!id.isEmpty())
                return id;
            QTest::qWait(100);
        } while (!deadline.hasExpired());
        return {};
    }

private:
    QTemporaryDir home;
    QProcess windowManager;
    QProcess bus;
};
