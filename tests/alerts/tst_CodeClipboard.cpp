// A copied sign-in code as another program reads it from the X clipboard.
#include "platform/CodeClipboard.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

using namespace solvane;

// Puts a code on the X clipboard and has a separate xclip process read back the text, the offered
// formats and the password-manager hint, while the focus rule is tested by platform name alone, so
// its Wayland rows run under X too.
class TestCodeClipboard : public QObject
{
    Q_OBJECT

    // xclip asks this process for the selection, so the event loop must run while it reads.
    QByteArray readClipboard(const QStringList &extra = {})
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    QStringList{QStringLiteral("-o"), QStringLiteral("-selection"),
                                QStringLiteral("clipboard")} + extra);
        // Returned as if it were clipboard text, so a missing xclip shows up in the failed
        // comparison.
        if (!xclip.waitForStarted())
            return "xclip did not start";
        QDeadlineTimer deadline(10000);
        // A blocking waitForFinished() would leave xclip's request unanswered; qWait() handles
        // events in 10 ms steps until xclip exits or ten seconds pass.
        while (xclip.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(10);
        return xclip.readAllStandardOutput();
    }

private Q_SLOTS:
    void copiesWithTheSecretHint()
    {
        QVERIFY(CodeClipboard::copy(QStringLiteral("924113"), false));
        QCOMPARE(readClipboard(), QByteArray("924113"));
        const QByteArray targets = readClipboard({QStringLiteral("-t"), QStringLiteral("TARGETS")});
        QVERIFY2(targets.contains("x-kde-passwordManagerHint"), targets.constData());
        QCOMPARE(readClipboard({QStringLiteral("-t"), QStringLiteral("x-kde-passwordManagerHint")}),
                 QByteArray("secret"));
    }

    void waylandNeedsFocus_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("canCopy");
        QTest::newRow("X11, unfocused") << "xcb" << false << true;
        QTest::newRow("Wayland, focused") << "wayland" << true << true;
        QTest::newRow("Wayland, unfocused") << "wayland" << false << false;
        // The platform name has a suffix here, so the rule has to cover more than the exact name
        // "wayland".
        QTest::newRow("Wayland with EGL, unfocused") << "wayland-egl" << false << false;
    }
    void waylandNeedsFocus()
    {
        QFETCH(QString, platform);
        QFETCH(bool, focused);
        QTEST(CodeClipboard::canCopy(platform, focused), "canCopy");
    }
};

QTEST_MAIN(TestCodeClipboard)
#include "tst_CodeClipboard.moc"
