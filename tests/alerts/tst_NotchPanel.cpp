// The notch panel on a real X server with a window manager: where it sits, its hints, that it
// never takes focus, the hover hold and the copy button driven from outside with xdotool, and
// screenshots of its states in the build tree.
#include "DesktopTools.h"
#include "FakeTimerSlot.h"
#include "PanelTools.h"
#include "Reexec.h"

#include "alerts/NotchAlertController.h"
#include "alerts/NotchPanel.h"
#include "app/design/Palette.h"
#include "platform/CodeClipboard.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QScreen>
#include <QTest>

using namespace solvane;
using namespace solvane::test;

namespace {

MailAlert alert(bool withCode)
{
    MailAlert a;
    a.id = QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF|INBOX|3|7");
    a.sender = QStringLiteral("Marta");
    a.senderEmail = QStringLiteral("marta@fastmail.com");
    a.initials = QStringLiteral("MK");
    a.inbox = QStringLiteral("Work");
    // A mark of letters on one card, a drawn one on the other.
    a.provider = withCode ? QStringLiteral("fastmail") : QStringLiteral("gmail");
    a.more = withCode ? 0 : 2;
    a.canArchive = true;
    if (withCode) {
        a.subject = QStringLiteral("Your sign-in code");
        a.code = QStringLiteral("924113");
    } else {
        a.subject = QStringLiteral("Plans for Thursday's review");
        a.snippet = QStringLiteral("I moved the review to 3 pm so that everyone from the Lisbon "
                                   "office can join. Bring the draft if you can.");
    }
    return a;
}

} // namespace

class TestNotchPanel : public QObject
{
    Q_OBJECT

    QProcess windowManager;
    FakeTimerSlot *clock = nullptr;
    std::unique_ptr<NotchAlertController> controller;
    QStringList calls;

    NotchPanel *panel() { return panelOf(*controller); }
    QString windowID() { return windowIDOf(*controller); }
    void settle() { settlePanel(*controller); }
    // The panel's picture once it is still: two grabs 50 ms apart the same (a busy machine can
    // leave a motion a frame behind the settling wait; grabs with no event between them would
    // match even in the middle of one).
    QImage stillGrab()
    {
        QImage last = panel()->grabWindow();
        for (QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
            QTest::qWait(50);
            const QImage next = panel()->grabWindow();
            if (next == last)
                break;
            last = next;
        }
        return last;
    }

    // In the light appearance as `name`, then in the dark one as `name`-dark: the notch is
    // drawn dark whatever the appearance, so the two must not differ.
    void screenshot(const QString &name)
    {
        const QImage light = stillGrab();
        QVERIFY(!light.isNull());
        QVERIFY(light.save(QStringLiteral(QT_TESTCASE_BUILDDIR "/%1.png").arg(name)));
        Palette::instance()->setDark(true);
        const QImage dark = stillGrab();
        Palette::instance()->setDark(false);
        QVERIFY(dark.save(QStringLiteral(QT_TESTCASE_BUILDDIR "/%1-dark.png").arg(name)));
        QVERIFY(dark == light);
    }

    // The avatar's badge is the service's mark as the sidebar draws it, read out by its name.
    void checkBadge(const QString &name, const QString &kind)
    {
        QVERIFY(!accessibleRect(panel(), QAccessible::Graphic, name).isEmpty());
        QQuickItem *badge = panel()->view()->findChild<QQuickItem *>(QStringLiteral("providerBadge"));
        QVERIFY(badge && !badge->childItems().isEmpty());
        QCOMPARE(badge->childItems().constFirst()->property("kind").toString(), kind);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startWindowManager(windowManager));

        auto timer = std::make_unique<FakeTimerSlot>();
        clock = timer.get();
        NotchAlertController::Actions actions{
            [this](const QString &id) { calls << "open " + id; },
            [this](const QString &id) { calls << "archive " + id; },
            [this](const QString &id) { calls << "markRead " + id; },
            [](const QString &code) { return CodeClipboard::copy(code, false); },
            [this] { calls << QStringLiteral("openApp"); },
        };
        NotchAlertController::Environment env;
        env.timer = std::move(timer);
        controller = std::make_unique<NotchAlertController>(actions, std::move(env));
    }
    void cleanupTestCase()
    {
        controller.reset();
        windowManager.terminate();
        windowManager.waitForFinished();
    }

    void cardWithACodeAtTheTopCentre()
    {
        controller->show(alert(true));
        QVERIFY(panel());
        settle();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QByteArray info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowID()});
        QVERIFY2(info.contains(QByteArray("Absolute upper-left X:  ") + QByteArray::number((screen.width() - 416) / 2)),
                 info.constData());
        QVERIFY(info.contains("Absolute upper-left Y:  0"));
        QVERIFY(info.contains("Width: 416"));
        QVERIFY(info.contains("Height: 174"));
        QVERIFY(info.contains("Override Redirect State: yes"));
        QVERIFY(info.contains("Map State: IsViewable"));
        const QByteArray props = run(QStringLiteral("xprop"), {QStringLiteral("-id"), windowID()});
        QVERIFY2(props.contains("_NET_WM_STATE_STICKY") && props.contains("_NET_WM_STATE_ABOVE"),
                 props.constData());
        // Never focused: the keyboard stays where the user was.
        QVERIFY(QGuiApplication::focusWindow() != panel());
        QVERIFY(!run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).contains(windowID().toUtf8()));
        checkBadge(QStringLiteral("Fastmail"), QStringLiteral("monogram"));
        screenshot(QStringLiteral("notch-card-code"));
    }

    void hoverHoldsAndCopyWorksFromOutside()
    {
        QQuickItem *copyButton = panel()->view()->findChild<QQuickItem *>(QStringLiteral("copyButton"));
        QVERIFY(copyButton);
        const QPoint target = globalCentre(copyButton);
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(target.x()),
                                        QString::number(target.y())});
        QTRY_VERIFY(controller->model()->hovering());
        clock->advance(16000 + 1200); // past the delay: held while the pointer is on the card
        QVERIFY(controller->model()->expanded());

        run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY(controller->model()->alert()->codeCopied);
        QCOMPARE(run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                               QStringLiteral("clipboard")}),
                 QByteArray("924113"));
        QCOMPARE(controller->model()->copyTitle(), QStringLiteral("Copied"));
        settle();
        screenshot(QStringLiteral("notch-card-copied"));

        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("5"),
                                        QString::number(QGuiApplication::primaryScreen()->geometry().height() - 5)});
        QTRY_VERIFY(!controller->model()->hovering());
        clock->advance(400);
        QVERIFY(!controller->model()->expanded());
    }

    void cardWithoutACode()
    {
        controller->show(alert(false));
        settle();
        QVERIFY(controller->model()->expanded());
        checkBadge(QStringLiteral("Gmail"), QStringLiteral("glyph"));
        screenshot(QStringLiteral("notch-card"));
    }

    void restingNotch()
    {
        controller->wantsResting = true;
        controller->close();
        clock->advance(450);
        QVERIFY(controller->model()->resting());
        settle();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QByteArray info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowID()});
        QVERIFY2(info.contains("Width: 196") && info.contains("Height: 24"), info.constData());
        QVERIFY(info.contains(QByteArray("Absolute upper-left X:  ") + QByteArray::number((screen.width() - 196) / 2)));
        screenshot(QStringLiteral("notch-resting"));

        const QPoint centre(screen.width() / 2, 10);
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                        QString::number(centre.y())});
        QTRY_VERIFY(controller->model()->hovering());
        settle();
        screenshot(QStringLiteral("notch-resting-hover"));
        run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
        QTRY_COMPARE(calls, QStringList{QStringLiteral("openApp")});
    }
};

// Re-runs itself on an X server of its own with a true-colour screen of a laptop's size, so the
// screenshots show the panel as a desktop would.
int main(int argc, char **argv)
{
    reexecUnder("SOLVANE_NOTCH_DISPLAY", {"xvfb-run", "-a", "-s", "-screen 0 1440x900x24"}, argc, argv);
    QGuiApplication app(argc, argv);
    TestNotchPanel test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_NotchPanel.moc"
