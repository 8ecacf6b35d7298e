// The notch controller's states and its one timer slot, on a clock the test moves by hand.
#include "FakeTimerSlot.h"

#include "alerts/NotchAlertController.h"

#include <QCoreApplication>
#include <QTest>

using namespace solvane;
using namespace solvane::test;

namespace {

// Keeps the last frame and whether the panel is in front, which is what the tests compare. The
// second argument of setFrame is ignored.
struct FakePanel final : NotchPanelHost {
    QRectF frame;
    bool front = false;
    void setFrame(const QRectF &f, bool) override { frame = f; }
    void orderFront() override { front = true; }
    void orderOut() override { front = false; }
};

// Calls without an id yield the same alert identity, which the tests use for "the same alert
// again". The code decides between the 16 s and the 8 s delay.
MailAlert alert(bool withCode, const QString &id = QStringLiteral("A|INBOX|1|1"))
{
    MailAlert a;
    a.id = id;
    a.sender = QStringLiteral("Ana");
    a.subject = QStringLiteral("Hello");
    if (withCode)
        a.code = QStringLiteral("123456");
    return a;
}

// A screen without a housing, whose notch is drawn 180 wide and 24 high. The resting frames below
// are derived from it.
const NotchGeometry drawn{false, 180, 24};

} // namespace

class TestNotchAlertController : public QObject
{
    Q_OBJECT

    std::optional<NotchPlacement> screen;
    // `clock` and `panel` only observe objects owned by the controller, so they are valid no
    // longer than it is. init() sets both anew for every test and data row.
    FakeTimerSlot *clock = nullptr;
    FakePanel *panel = nullptr;
    // Counts calls to the panel factory, to show that a panel is made on demand and then reused.
    int panelsMade = 0;
    QStringList calls;
    bool clipboardTakes = true;
    std::unique_ptr<NotchAlertController> controller;

    NotchAlertModel &model() { return *controller->model(); }
    // A failed QVERIFY here returns from this helper only; the calling test goes on.
    void showAndOpen(const MailAlert &a)
    {
        controller->show(a);
        QCoreApplication::processEvents(); // the card opens on the next turn
        QVERIFY(model().expanded());
    }
    // The clock reading at which the card starts to close, stepping a millisecond at a time.
    qint64 collapseTime()
    {
        // The limit of 60000 steps turns a card that never closes into -1 instead of an endless
        // loop. A card already closed returns the current reading without moving the clock.
        for (int i = 0; i < 60000 && model().expanded(); ++i)
            clock->advance(1);
        return model().expanded() ? -1 : clock->now;
    }

private Q_SLOTS:
    void init()
    {
        screen = NotchPlacement{0, QRectF(0, 0, 1920, 1080), drawn};
        calls.clear();
        clipboardTakes = true;
        panel = nullptr;
        panelsMade = 0;
        auto timer = std::make_unique<FakeTimerSlot>();
        // The pointer is taken before the timer moves into the environment, since the unique_ptr
        // is empty afterwards.
        clock = timer.get();
        // The callbacks are matched by position: open, archive, mark as read, copy, open the app.
        // Swapping two with the same signature would still compile.
        NotchAlertController::Actions actions{
            [this](const QString &id) { calls << "open " + id; },
            [this](const QString &id) { calls << "archive " + id; },
            [this](const QString &id) { calls << "markRead " + id; },
            [this](const QString &code) { calls << "copy " + code; return clipboardTakes; },
            [this] { calls << QStringLiteral("openApp"); },
        };
        NotchAlertController::Environment env{
            [this] { return screen; },
            [this](NotchAlertController &) {
                ++panelsMade;
                auto p = std::make_unique<FakePanel>();
                panel = p.get();
                return std::unique_ptr<NotchPanelHost>(std::move(p));
            },
            std::move(timer)};
        controller = std::make_unique<NotchAlertController>(actions, std::move(env));
    }

    void hidesAfterItsDelayAndClearsLater_data()
    {
        QTest::addColumn<bool>("withCode");
        QTest::addColumn<qint64>("delay");
        QTest::newRow("with a code") << true << qint64(16000);
        QTest::newRow("without a code") << false << qint64(8000);
    }
    void hidesAfterItsDelayAndClearsLater()
    {
        QFETCH(bool, withCode);
        QFETCH(qint64, delay);
        controller->show(alert(withCode));
        // Drawn collapsed first, then opened with its spring on the next turn.
        QVERIFY(model().alert());
        QVERIFY(!model().expanded());
        QCoreApplication::processEvents();
        QVERIFY(model().expanded());
        QCOMPARE(model().spring(), NotchAlertController::expandSpring);
        QVERIFY(panel && panel->front);
        // The card is centred at the top edge of the screen: (1920 - 416) / 2 = 752.
        QCOMPARE(panel->frame, QRectF(752, 0, 416, 174));

        QCOMPARE(collapseTime(), delay);
        QCOMPARE(model().spring(), NotchAlertController::collapseSpring);
        QVERIFY(model().alert()); // closing: the card shrinks with its content
        // 449 ms into closing the content must still be there; one more millisecond reaches the
        // 450 ms clean-up, which clears the alert and takes the panel away.
        clock->advance(449);
        QVERIFY(model().alert());
        clock->advance(1);
        QVERIFY(!model().alert());
        QVERIFY(!panel->front);
        QVERIFY(!controller->timer().pending());
    }

    void hoverHoldsTheCard_data()
    {
        QTest::addColumn<qint64>("leaveAt");
        QTest::addColumn<qint64>("collapseAt");
        QTest::newRow("left before the delay") << qint64(5000) << qint64(8000);
        // Once the 8000 ms delay has passed under the pointer, the card looks again every 400 ms:
        // 8400, 8800, 9200. Leaving at 9000 therefore closes it at 9200.
        QTest::newRow("left between two polls") << qint64(9000) << qint64(9200);
        // The poll at 8400 still sees the pointer, as the clock moves before hovering ends, so the
        // next chance is 8800.
        QTest::newRow("left just after a poll") << qint64(8400) << qint64(8800);
    }
    void hoverHoldsTheCard()
    {
        QFETCH(qint64, leaveAt);
        showAndOpen(alert(false));
        model().setHovering(true);
        clock->advance(leaveAt);
        QVERIFY(model().expanded());
        model().setHovering(false);
        QTEST(collapseTime(), "collapseAt");
    }

    void secondAlertWhileOpenReplacesAndRestarts()
    {
        showAndOpen(alert(true));
        clock->advance(5000);
        controller->show(alert(false, QStringLiteral("B|INBOX|1|2")));
        // No event loop turn is needed here: an open card swaps its content without collapsing
        // first.
        QVERIFY(model().expanded());
        QCOMPARE(model().alert()->id, QStringLiteral("B|INBOX|1|2"));
        QCOMPARE(model().spring(), NotchAlertController::replaceSpring);
        // 5000 + 8000 = 13000. The first alert's deadline of 16000 no longer counts, nor does its
        // longer delay.
        QCOMPARE(collapseTime(), 13000); // the second alert's 8 s from its own show
        QCOMPARE(panelsMade, 1);
    }

    void sameAlertWhileOpenRestartsTheTimer()
    {
        showAndOpen(alert(false));
        clock->advance(6000);
        controller->show(alert(false));
        // 6000 + 8000 = 14000, so showing the same id again is not ignored.
        QCOMPARE(collapseTime(), 14000);
    }

    void alertWhileClosingCancelsTheCleanUp_data()
    {
        QTest::addColumn<QString>("secondID");
        QTest::newRow("another alert") << QStringLiteral("B|INBOX|1|2");
        QTest::newRow("the same alert") << QStringLiteral("A|INBOX|1|1");
    }
    void alertWhileClosingCancelsTheCleanUp()
    {
        QFETCH(QString, secondID);
        showAndOpen(alert(false));
        // Stops 200 ms into the 450 ms closing phase, with the clean-up due at 8450.
        clock->advance(8000 + 200);
        QVERIFY(!model().expanded());
        controller->show(alert(false, secondID));
        QCoreApplication::processEvents();
        QVERIFY(model().expanded());
        // Moves from 8200 to 8650, past the old clean-up time. If that were still pending, the new
        // alert would be gone.
        clock->advance(450);
        QCOMPARE(model().alert()->id, secondID);
        QCOMPARE(collapseTime(), 8200 + 8000);
    }

    void viewControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("open") << "open" << "open A|INBOX|1|1" << false;
        QTest::newRow("archive") << "archive" << "archive A|INBOX|1|1" << false;
        QTest::newRow("mark as read") << "markRead" << "markRead A|INBOX|1|1" << false;
        QTest::newRow("close") << "close" << "" << false;
        QTest::newRow("open the app") << "openApp" << "openApp" << true;
    }
    void viewControls()
    {
        QFETCH(QString, control);
        QFETCH(QString, call);
        QFETCH(bool, staysOpen);
        showAndOpen(alert(false));
        clock->advance(1000);
        const QString id = model().alert()->id;
        if (control == "open") controller->open(id);
        if (control == "archive") controller->archive(id);
        if (control == "markRead") controller->markRead(id);
        if (control == "close") controller->close();
        if (control == "openApp") controller->openApp();
        QCOMPARE(calls, call.isEmpty() ? QStringList() : QStringList{call});
        QCOMPARE(model().expanded(), staysOpen);
        // Controls that close the card do so at once, so the reading stays at 1000. Opening the
        // app leaves both card and timer alone, which gives the usual 8000.
        QCOMPARE(collapseTime(), staysOpen ? 8000 : 1000);
    }

    void copyMarksTheAlertOnlyWhenTheClipboardTookIt_data()
    {
        QTest::addColumn<bool>("takes");
        QTest::newRow("clipboard holds the code") << true;
        QTest::newRow("clipboard refused") << false;
    }
    void copyMarksTheAlertOnlyWhenTheClipboardTookIt()
    {
        QFETCH(bool, takes);
        clipboardTakes = takes;
        showAndOpen(alert(true));
        clock->advance(3000);
        controller->copy(QStringLiteral("123456"));
        QCOMPARE(calls, QStringList{QStringLiteral("copy 123456")});
        // The mark follows the clipboard's answer, not the button press, and the code itself stays
        // in the alert either way.
        QCOMPARE(model().alert()->codeCopied, takes);
        QCOMPARE(model().alert()->code, QStringLiteral("123456"));
        QVERIFY(model().expanded());
        QCOMPARE(collapseTime(), 16000); // the timer runs on unchanged
    }

    void restingNotch()
    {
        controller->wantsResting = true;
        // Setting wantsResting alone is not relied on; each change is followed by updateResting()
        // to apply it.
        controller->updateResting();
        QVERIFY(model().resting());
        QVERIFY(panel && panel->front);
        // The resting panel is 16 wider than the drawn notch, 180 + 16 = 196, and centred: (1920 -
        // 196) / 2 = 862.
        QCOMPARE(panel->frame, QRectF(862, 0, 196, 24));

        // An alert on show is left alone; the resting notch comes back 0.45 s after it closes.
        showAndOpen(alert(false));
        controller->updateResting();
        QCOMPARE(panel->frame.width(), 416.0);
        QCOMPARE(collapseTime(), 8000);
        // The clean-up at 8450 brings the resting notch back by itself, with no further
        // updateResting() call, because wantsResting is still set.
        clock->advance(450);
        QVERIFY(!model().alert());
        QVERIFY(model().resting());
        QVERIFY(panel->front);
        QCOMPARE(panel->frame, QRectF(862, 0, 196, 24));

        controller->wantsResting = false;
        controller->updateResting();
        QVERIFY(!model().resting());
        QVERIFY(!panel->front);
        QCOMPARE(panelsMade, 1);
    }

    void restingNotchNeverOnAHousingOrWithoutAScreen_data()
    {
        QTest::addColumn<bool>("noScreen");
        QTest::newRow("screen with a housing") << false;
        QTest::newRow("no screen") << true;
    }
    void restingNotchNeverOnAHousingOrWithoutAScreen()
    {
        QFETCH(bool, noScreen);
        // Starts from a resting notch, so the test shows that a change of screen takes it down and
        // not merely that it fails to appear.
        controller->wantsResting = true;
        controller->updateResting();
        QVERIFY(model().resting());
        if (noScreen)
            screen.reset();
        else
            screen->geometry = NotchGeometry{true, 200, 32};
        controller->updateResting();
        QVERIFY(!model().resting());
        QVERIFY(!panel->front);
    }

    void showWithoutAScreenChangesNothing()
    {
        screen.reset();
        controller->show(alert(true));
        // Runs whatever the call may have queued, so that a late opening of the card would be
        // caught by the checks below.
        QCoreApplication::processEvents();
        QVERIFY(!model().alert());
        QVERIFY(!model().expanded());
        QCOMPARE(panelsMade, 0);
        QVERIFY(!controller->timer().pending());
    }
};

// A QCoreApplication is enough: the panel is a fake, and only the event loop is needed for the
// deferred opening.
QTEST_GUILESS_MAIN(TestNotchAlertController)
#include "tst_NotchAlertController.moc"
