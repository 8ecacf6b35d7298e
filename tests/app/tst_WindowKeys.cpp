// The window's keys typed for real: xdotool sends X key events to the running window (demo
// mailboxes, a window manager on the test's X server) and the model shows what they did.
#include "support/WebEngineTestMain.h"
#include "support/WindowManager.h"
#include "app/AppDelegate.h"
#include "app/AppModel.h"
#include "app/MainWindowController.h"
#include "app/WindowKeyFilter.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;

// One AppDelegate serves the whole class, so a test slot starts from the selection, draft and
// focus the slot before it left behind. Qt Test runs the slots in declaration order, and
// movesAndOpens, the first, expects that nothing is selected yet. Keys come from a separate
// xdotool process and take effect only once the event loop runs here, so results are polled with
// the QTRY_ macros before anything is compared outright.
class TestWindowKeys : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    QProcess windowManager;
    // Null until initTestCase creates it and again after cleanupTestCase; model() dereferences it,
    // so call that only in between.
    std::unique_ptr<AppDelegate> app;

    AppModel &model() { return *app->model(); }

    // Keys as a person types them: to whichever window has the focus.
    static void type(const QStringList &keys)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                             QStringLiteral("30")} + keys);
        // Blocks without running the window's event loop: the keys may still be unhandled when
        // type() returns, so callers must poll for their effect.
        QVERIFY(xdotool.waitForFinished(10000));
        // A failed check here marks the test failed but returns only from type(); the calling slot
        // carries on.
        QCOMPARE(xdotool.exitCode(), 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the test slots too, so they need no check of their own.
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            QSKIP("needs xdotool and openbox (scripts/install-deps installs both)");
        QVERIFY(home.isValid());
        // Set before UserDefaults and AppDelegate are used, so that paths taken from these
        // variables lead into the temporary directory.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        UserDefaults().setValue(QStringLiteral("QFDemo"), true);

        QVERIFY(solvane::testing::startWindowManager(windowManager));

        AppDelegate::Environment environment;
        environment.demoPreviewDelay = std::chrono::hours(1);
        app = std::make_unique<AppDelegate>(environment);
        app->finishLaunching();
        QQuickWindow *window = app->windowController()->window();
        QVERIFY(window);
        // xdotool types into whichever window has the focus, so the first key must wait until this
        // one is active.
        QVERIFY(QTest::qWaitForWindowActive(window, 10000));
    }

    void cleanupTestCase()
    {
        // The application goes first, while its window still has a window manager. After a skip
        // both steps do nothing: app is null and the process was never started.
        app.reset();
        if (windowManager.state() != QProcess::NotRunning) {
            windowManager.terminate();
            windowManager.waitForFinished(3000);
        }
    }

    void movesAndOpens()
    {
        QVERIFY(!model().selectedID());
        type({QStringLiteral("j")});
        QTRY_VERIFY(model().selectedID());
        const QString first = *model().selectedID();
        type({QStringLiteral("j")});
        QTRY_VERIFY(model().selectedID() != first);
        type({QStringLiteral("k")});
        QTRY_COMPARE(*model().selectedID(), first);

        // "e" archives the selection and hands it to the next message.
        type({QStringLiteral("e")});
        QTRY_VERIFY(model().toast());
        QCOMPARE(model().toast()->message, QStringLiteral("Archived"));
        QVERIFY(model().selectedID() != first);

        // "/" puts the focus in the search field; letters typed there are text, not commands.
        const int focusRequests = model().searchFocusRequest();
        type({QStringLiteral("slash")});
        // The counter shows only that focus was asked for, once; the wait on isTextEditing below
        // shows that the field really got it.
        QTRY_COMPARE(model().searchFocusRequest(), focusRequests + 1);
        QQuickWindow *window = app->windowController()->window();
        QTRY_VERIFY(WindowKeyFilter::isTextEditing(window));
        const QString selected = *model().selectedID();
        type({QStringLiteral("j")});
        // Waiting for the query proves the key has been handled. Without it the selection check
        // below could pass simply because "j" had not arrived yet.
        QTRY_COMPARE(model().query(), QStringLiteral("j"));
        QCOMPARE(*model().selectedID(), selected);
        // Empties the field and drops its focus, or the next slot's keys would be typed as text.
        model().setQuery(QString());
        window->activeFocusItem()->setFocus(false);
        QVERIFY(!WindowKeyFilter::isTextEditing(window));
    }

    void composeAndUndo()
    {
        type({QStringLiteral("Escape")});
        type({QStringLiteral("c")});
        QTRY_VERIFY(model().compose());
        // Closed again so that the next wait can succeed only through Ctrl+N, not through the
        // draft "c" opened.
        model().closeCompose();
        type({QStringLiteral("ctrl+n")});
        QTRY_VERIFY(model().compose());

        // Send it (held for undo), then take it back with Ctrl+Z within the window.
        ComposeDraft draft = *model().compose();
        draft.to = QStringLiteral("friend@example.org");
        draft.subject = QStringLiteral("Held back");
        const Account account = model().store()->orderedAccounts().first();
        OutgoingMessage message;
        message.from = MailAddress{std::nullopt, account.email};
        message.to = {MailAddress{std::nullopt, draft.to}};
        message.subject = draft.subject;
        // Sent through the model, not the window; the draft goes along, and the undo below must
        // bring back its subject.
        model().send(message, account, draft);
        QVERIFY(model().pendingSend());
        app->windowController()->window()->requestActivate();
        type({QStringLiteral("ctrl+z")});
        QTRY_VERIFY(model().compose());
        QCOMPARE(model().compose()->subject, QStringLiteral("Held back"));
        QVERIFY(!model().pendingSend());
    }

    // While a text field has the focus, Ctrl+Z is the field's own undo, also with a message
    // held: the held message stays held.
    void ctrlZWhileTypingIsTheFieldsUndo()
    {
        // The slot before leaves its restored draft open, which would fail the check for no
        // compose at the end.
        model().closeCompose();
        const Account account = model().store()->orderedAccounts().first();
        ComposeDraft draft;
        draft.accountID = account.id;
        draft.subject = QStringLiteral("Still held");
        OutgoingMessage message;
        message.from = MailAddress{std::nullopt, account.email};
        message.to = {MailAddress{std::nullopt, QStringLiteral("friend@example.org")}};
        message.subject = draft.subject;
        model().send(message, account, draft);
        QVERIFY(model().pendingSend());

        QQuickWindow *window = app->windowController()->window();
        window->requestActivate();
        type({QStringLiteral("slash")});
        QTRY_VERIFY(WindowKeyFilter::isTextEditing(window));
        type({QStringLiteral("a"), QStringLiteral("b")});
        QTRY_COMPARE(model().query(), QStringLiteral("ab"));
        type({QStringLiteral("ctrl+z")});
        // Accepts any change from "ab", as one undo may remove one letter or both.
        QTRY_VERIFY(model().query() != QStringLiteral("ab"));
        QVERIFY(model().pendingSend());
        // In the slot before, Ctrl+Z reopened the draft; none here means the key stayed with the
        // field.
        QVERIFY(!model().compose());

        model().undoSend();
        model().closeCompose();
        model().setQuery(QString());
        window->activeFocusItem()->setFocus(false);
    }
};

SOLVANE_WEBENGINE_TEST_MAIN(TestWindowKeys)
#include "tst_WindowKeys.moc"
