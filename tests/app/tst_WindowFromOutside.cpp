// The real program on a throwaway X server with a window manager, looked at and driven only
// from outside with the X tools: its window's title, size and minimum size, Alt+F4 hiding the
// window while the program runs on, a second launch bringing it back, and Ctrl+Q ending it.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class tst_WindowFromOutside : public QObject
{
    Q_OBJECT
    QProcess windowManager;
    QProcess bus;
    QTemporaryDir home;
    QProcessEnvironment environment;

    QString run(const QString &tool, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(tool, arguments);
        if (!process.waitForFinished(10000))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // Keys typed from outside reach the window the manager has made active; a busy machine
    // can take a while to get there.
    bool activate(const QString &id)
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong()
            == id.trimmed().toULongLong();
    }
    // The id of the program's visible main window, or empty.
    QString mainWindow()
    {
        return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QStringLiteral("^Solvane$")})
            .split(u'\n', Qt::SkipEmptyParts).value(0);
    }

private Q_SLOTS:
    void initTestCase()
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
        QVERIFY(bus.waitForStarted() && bus.waitForReadyRead(10000));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus.readLine()).trimmed());
        windowManager.setProcessEnvironment(environment);
        windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY(windowManager.waitForStarted());
    }
    void cleanupTestCase()
    {
        windowManager.terminate();
        windowManager.waitForFinished(5000);
        bus.terminate();
        bus.waitForFinished(5000);
    }

    void windowSeenFromOutside()
    {
        const QString program = qEnvironmentVariable("SOLVANE_PROGRAM");
        QProcess solvane;
        solvane.setProcessEnvironment(environment);
        solvane.start(program, {QStringLiteral("-QFDemo"), QStringLiteral("YES")});
        QVERIFY(solvane.waitForStarted());
        QString id;
        QTRY_VERIFY_WITH_TIMEOUT(!(id = mainWindow()).isEmpty(), 30000);

        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        QVERIFY2(info.contains(QStringLiteral("Width: 1280")) && info.contains(QStringLiteral("Height: 800")),
                 qPrintable(info));
        const QString hints = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_NORMAL_HINTS")});
        QVERIFY2(hints.contains(QStringLiteral("program specified minimum size: 1060 by 620")), qPrintable(hints));
        const QString name = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_NAME")});
        QVERIFY2(name.contains(QStringLiteral("\"Solvane\"")), qPrintable(name));

        // The window manager's close only hides the window; the program keeps running.
        QTRY_VERIFY_WITH_TIMEOUT(activate(id), 10000);
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), id, QStringLiteral("alt+F4")});
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow().isEmpty(), 10000);
        QCOMPARE(solvane.state(), QProcess::Running);

        // Launching again forwards to the running program, which shows the same window.
        QProcess again;
        again.setProcessEnvironment(environment);
        again.start(program, {});
        QVERIFY(again.waitForFinished(30000));
        QCOMPARE(again.exitCode(), 0);
        // (Qt makes a new X window for a window shown again; the process and its state stay.)
        QTRY_VERIFY_WITH_TIMEOUT(!(id = mainWindow()).isEmpty(), 10000);
        QVERIFY(run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID")})
                    .contains(QString::number(solvane.processId())));

        // Ctrl+Q with nothing held for undo ends the program at once.
        QTRY_VERIFY_WITH_TIMEOUT(activate(id), 10000);
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), id, QStringLiteral("ctrl+q")});
        QVERIFY(solvane.state() == QProcess::NotRunning || solvane.waitForFinished(20000));
        QCOMPARE(solvane.exitStatus(), QProcess::NormalExit);
        QCOMPARE(solvane.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_WindowFromOutside)
#include "tst_WindowFromOutside.moc"
