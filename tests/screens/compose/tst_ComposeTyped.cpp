// The card and the editor used for real: xdotool types into the running window and drags on
// the signature canvas, and the test SMTP server receives what was written.
#include "ComposeSendFixture.h"
#include "support/WindowManager.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "screens/compose/HandSignatureEditor.h"
#include "screens/compose/SignatureCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

#include <cmath>

using namespace solvane;
using namespace solvane::test;

namespace {

constexpr int serverWait = 20000;

// Runs xdotool with the arguments; the events go to whichever window has the focus.
void xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
}

void typeText(const QString &text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("25"), text});
}

void key(const QString &keys)
{
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), keys});
}

template <typename T>
T *findItem(QQuickItem *item)
{
    if (auto *found = qobject_cast<T *>(item))
        return found;
    for (QQuickItem *child : item->childItems())
        if (T *found = findItem<T>(child))
            return found;
    return nullptr;
}

} // namespace

class TestComposeTyped : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    QProcess windowManager;
    std::unique_ptr<ComposeSendFixture> peer;
    std::unique_ptr<AppDelegate> app;

    AppModel &model() { return *app->model(); }
    QQuickWindow *window() { return app->windowController()->window(); }

    // Opens a new message with Ctrl+N, fills To, Subject and body and sends with Ctrl+Return.
    void writeAndSend(const QString &to, const QString &subject, const QString &body)
    {
        key(QStringLiteral("ctrl+n"));
        QTRY_VERIFY(model().composing());
        QTRY_VERIFY(window()->activeFocusItem() && window()->activeFocusItem()->property("text").isValid());
        typeText(to);
        key(QStringLiteral("Tab"));
        typeText(subject);
        key(QStringLiteral("Tab"));
        typeText(body);
        QTRY_COMPARE(model().compose()->body.left(body.size()), body);
        key(QStringLiteral("ctrl+Return"));
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void typedMessageArrives();
    void drawnSignatureArrivesInline();
};

void TestComposeTyped::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        QSKIP("needs xdotool and openbox (scripts/install-deps installs both)");
    useTestPeers(home);
    qputenv("HOME", home.path().toUtf8());
    peer = std::make_unique<ComposeSendFixture>(false);
    // The app reads its accounts and settings from the private home.
    peer->account.imap = ServerSettings{QStringLiteral("127.0.0.1"), 1, ConnectionSecurity::tls};
    QVERIFY(!MailCache::saveAccounts({peer->account}));
    {
        Preferences preferences;
        preferences.setUndoSend(false);
        preferences.setAddSignature(false);
        preferences.setOnboarded(true);
    }
    QVERIFY(solvane::testing::startWindowManager(windowManager));
    app = std::make_unique<AppDelegate>(AppDelegate::Environment{});
    app->finishLaunching();
    QVERIFY(window());
    QVERIFY(QTest::qWaitForWindowActive(window(), 10000));
    QCOMPARE(app->store()->accounts().size(), 1);
}

void TestComposeTyped::cleanupTestCase()
{
    app.reset();
    peer.reset();
    if (windowManager.state() != QProcess::NotRunning) {
        windowManager.terminate();
        windowManager.waitForFinished(3000);
    }
}

void TestComposeTyped::typedMessageArrives()
{
    writeAndSend(QStringLiteral("bob@example.org"), QStringLiteral("Typed subject"), QStringLiteral("Typed body"));
    QTRY_COMPARE_WITH_TIMEOUT(peer->received().size(), 1, serverWait);
    QTRY_VERIFY(!model().composing());
    const QByteArray bytes = peer->received().first().bytes;
    QVERIFY(bytes.contains("To: bob@example.org"));
    QVERIFY(bytes.contains("Subject: Typed subject"));
    QVERIFY(bytes.contains("Typed body"));
    QVERIFY(!bytes.contains("image/png"));
}

void TestComposeTyped::drawnSignatureArrivesInline()
{
    model().setHandSignatureAccountText(peer->account.id.toString());
    SignatureCanvas *canvas = nullptr;
    QTRY_VERIFY((canvas = findItem<SignatureCanvas>(window()->contentItem())) && canvas->isVisible());
    HandSignatureEditor *editor = canvas->editor();
    QVERIFY(editor);
    QTRY_VERIFY(canvas->width() > 0);
    // The card opens with a short scale-in: points are mapped once it has come to rest, or a
    // point mapped mid-animation lands a few pixels from where the test expects it.
    auto sceneWidth = [&] { return canvas->mapToScene(QPointF(canvas->width(), 0)).x() - canvas->mapToScene(QPointF()).x(); };
    QTRY_VERIFY(qAbs(sceneWidth() - canvas->width()) < 0.01);

    // A scripted drag across the canvas, one stroke, ending outside it; each move waits until
    // the window has taken the one before.
    auto moveTo = [&](double x, double y) {
        const QPoint p = canvas->mapToGlobal(QPointF(x, y)).toPoint();
        const bool pressed = !editor->current().isEmpty();
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        // Held inside the canvas: a point past its edge lands on the edge.
        const QPointF held(std::clamp(x, 0.0, canvas->width()), std::clamp(y, 0.0, canvas->height()));
        if (pressed)
            QTRY_VERIFY2((editor->current().last() - held).manhattanLength() <= 1.5,
                         qPrintable(QStringLiteral("at (%1, %2) the stroke ends at (%3, %4)")
                                        .arg(held.x()).arg(held.y())
                                        .arg(editor->current().last().x()).arg(editor->current().last().y())));
    };
    moveTo(60, 120);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTRY_COMPARE(editor->current().size(), 1);
    for (int i = 1; i <= 24; ++i)
        moveTo(60 + 18 * i, 120 - 40 * std::sin(i / 3.0));
    moveTo(canvas->width() + 80, 40);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE(editor->strokes().size(), 1);
    QVERIFY2(editor->strokes().first().size() > 10, qPrintable(QString::number(editor->strokes().first().size())));
    for (const QPointF &p : editor->strokes().first())
        QVERIFY(p.x() >= 0 && p.x() <= canvas->width() && p.y() >= 0 && p.y() <= canvas->height());

    key(QStringLiteral("Return"));
    QTRY_VERIFY(!model().handSignatureAccount());
    const std::optional<HandSignature> stored = app->store()->accounts().first().handSignature;
    QVERIFY(stored);
    QCOMPARE(model().toast()->message, QStringLiteral("Handwritten signature saved"));

    writeAndSend(QStringLiteral("cy@example.org"), QStringLiteral("Signed"), QStringLiteral("With my mark"));
    QTRY_COMPARE_WITH_TIMEOUT(peer->received().size(), 2, serverWait);
    const QByteArray bytes = peer->received().last().bytes;

    QByteArray picture;
    QString why;
    QVERIFY2(inlineSignature(bytes, &picture, &why), qPrintable(why));
    QCOMPARE(picture, stored->png);
    QVERIFY(!QImage::fromData(picture, "PNG").isNull());
}

QTEST_MAIN(TestComposeTyped)
#include "tst_ComposeTyped.moc"
