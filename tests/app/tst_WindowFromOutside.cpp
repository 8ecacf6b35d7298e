// The real program on a throwaway X server with a window manager, looked at and driven only
// from outside with the X tools: its window's title, size and minimum size, Alt+F4 hiding the
// window while the program runs on, a second launch bringing it back, and Ctrl+Q ending it.
#include "app/OutsideDesktop.h"

class tst_WindowFromOutside : public QObject
{
    Q_OBJECT
    OutsideDesktop desktop;

    QString run(const QString &tool, const QStringList &arguments) { return desktop.run(tool, arguments); }
    bool activate(const QString &id) { return desktop.activate(id); }
    // Typed as real key presses into the active window. (With --window, xdotool picks real
    // presses or sent events key by key, by what has focus at that moment: a press of Alt+F4
    // that closes the window is then released by a sent event the server never sees, and the
    // window manager's grab of that press holds the keyboard for good.)
    void type(const QString &keys) { run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}); }
    QString mainWindow() { return desktop.mainWindow(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop.start()); }

    void windowSeenFromOutside()
    {
        const QString program = qEnvironmentVariable("SOLVANE_PROGRAM");
        QProcess solvane;
        solvane.setProcessEnvironment(desktop.environment);
        solvane.start(program, {QStringLiteral("-QFDemo"), QStringLiteral("YES")});
        QVERIFY(solvane.waitForStarted());
        QString id;
        QVERIFY(!(id = desktop.waitForMainWindow(30000)).isEmpty());

        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        QVERIFY2(info.contains(QStringLiteral("Width: 1280")) && info.contains(QStringLiteral("Height: 800")),
                 qPrintable(info));
        const QString hints = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_NORMAL_HINTS")});
        QVERIFY2(hints.contains(QStringLiteral("program specified minimum size: 1060 by 620")), qPrintable(hints));
        const QString name = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_NAME")});
        QVERIFY2(name.contains(QStringLiteral("\"Solvane\"")), qPrintable(name));

        // The window manager's close only hides the window; the program keeps running.
        QTRY_VERIFY_WITH_TIMEOUT(activate(id), 10000);
        type(QStringLiteral("alt+F4"));
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow().isEmpty(), 10000);
        QCOMPARE(solvane.state(), QProcess::Running);

        // Launching again forwards to the running program, which shows the same window.
        QProcess again;
        again.setProcessEnvironment(desktop.environment);
        again.start(program, {});
        QVERIFY(again.waitForFinished(30000));
        QCOMPARE(again.exitCode(), 0);
        // (Qt makes a new X window for a window shown again; the process and its state stay.)
        QVERIFY(!(id = desktop.waitForMainWindow(10000)).isEmpty());
        QVERIFY(run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID")})
                    .contains(QString::number(solvane.processId())));

        // Ctrl+Q with nothing held for undo ends the program at once.
        QTRY_VERIFY_WITH_TIMEOUT(activate(id), 10000);
        type(QStringLiteral("ctrl+q"));
        QVERIFY(solvane.state() == QProcess::NotRunning || solvane.waitForFinished(20000));
        QCOMPARE(solvane.exitStatus(), QProcess::NormalExit);
        QCOMPARE(solvane.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_WindowFromOutside)
#include "tst_WindowFromOutside.moc"
