// What the open card says and which buttons it offers, read from the model the view binds to.
#include "alerts/NotchAlertModel.h"
#include "alerts/NotchAlertController.h"

#include <QTest>

using namespace solvane;

// Checks what NotchAlertModel reports to the card for a given MailAlert, and the easing curve it
// builds from the controller's springs. Each _data slot fills a table and QtTest runs the slot it
// is named after once per row: QFETCH reads the inputs, QTEST compares a result with the row's
// expected column. Every run builds its own model, so no state passes from one row to the next.
class TestNotchCardText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void card_data()
    {
        QTest::addColumn<QString>("inbox");
        QTest::addColumn<int>("more");
        QTest::addColumn<QString>("code");      // empty: none
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("inboxLine");
        QTest::addColumn<QString>("displayCode");
        QTest::addColumn<QString>("copyTitle");
        QTest::addColumn<QString>("copySymbol");
        QTest::addColumn<bool>("prominent");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<QString>("providerName"); // what the badge reads out

        // Six digits are shown as 3 + 3 and eight as 4 + 4; a code of another form, such as
        // G-48213 below, is shown unchanged.
        QTest::newRow("single message, six-digit code")
            << "Work" << 0 << "924113" << false << "gmail" << "Work" << "924 113" << "Copy code"
            << "doc.on.doc" << true << true << "Gmail";
        QTest::newRow("one more, copied eight-digit code")
            << "Work" << 1 << "12345678" << true << "icloud" << "Work · +1" << "1234 5678" << "Copied"
            << "checkmark" << false << true << "iCloud";
        // With an empty inbox name the separator still precedes the count, so the expected line
        // begins with a space.
        QTest::newRow("no inbox name, three more, other code form")
            << "" << 3 << "G-48213" << false << "other" << " · +3" << "G-48213" << "Copy code"
            << "doc.on.doc" << true << true << "Other";
        // There is no code here, yet the button texts are those of a code not yet copied: they
        // depend on codeCopied, not on whether a code exists.
        QTest::newRow("unknown provider: no badge")
            << "Home" << 0 << "" << false << "aol" << "Home" << "" << "Copy code" << "doc.on.doc"
            << true << false << "";
    }
    void card()
    {
        QFETCH(QString, inbox);
        QFETCH(int, more);
        QFETCH(QString, code);
        QFETCH(bool, copied);
        QFETCH(QString, provider);
        MailAlert alert;
        alert.inbox = inbox;
        alert.more = more;
        // An empty cell leaves the alert's code untouched, so this row tests an alert that was
        // never given one.
        if (!code.isEmpty())
            alert.code = code;
        alert.codeCopied = copied;
        alert.provider = provider;
        NotchAlertModel model;
        model.setAlert(alert);
        QTEST(model.inboxLine(), "inboxLine");
        QTEST(model.displayedCode(), "displayCode");
        // Grouping is for display only: 924113 is shown as 924 113, but the raw code must come
        // back without the space.
        QCOMPARE(model.rawCode(), code);
        QCOMPARE(model.hasCode(), !code.isEmpty());
        QTEST(model.copyTitle(), "copyTitle");
        QTEST(model.copySymbol(), "copySymbol");
        QTEST(model.copyProminent(), "prominent");
        QTEST(model.showsProviderBadge(), "badge");
        QTEST(model.providerName(), "providerName");
    }

    void nothingWithoutAnAlert()
    {
        NotchAlertModel model;
        QVERIFY(model.sender().isEmpty());
        QVERIFY(model.inboxLine().isEmpty());
        QVERIFY(!model.hasCode());
        QVERIFY(!model.canArchive());
        QVERIFY(!model.showsProviderBadge());
    }

    void springs_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::addColumn<bool>("overshoots"); // visibly, past the 0.1 % the motion settles to
        // The rows read the controller's own constants while the expected flags are written by
        // hand, so retuning the closing spring until it bounces fails here.
        QTest::newRow("open") << NotchAlertController::expandSpring.response
                              << NotchAlertController::expandSpring.damping << true;
        QTest::newRow("replace") << NotchAlertController::replaceSpring.response
                                 << NotchAlertController::replaceSpring.damping << true;
        QTest::newRow("close") << NotchAlertController::collapseSpring.response
                               << NotchAlertController::collapseSpring.damping << false;
    }
    void springs()
    {
        QFETCH(double, response);
        QFETCH(double, damping);
        NotchAlertModel model;
        model.setExpanded(true, {response, damping});
        const QEasingCurve curve = model.springEasing();
        QCOMPARE(curve.type(), QEasingCurve::Custom);
        // QCOMPARE's tolerance for doubles is relative, so a comparison with 0.0 passes only for
        // exactly zero.
        QCOMPARE(curve.valueForProgress(0), 0.0);
        QCOMPARE(curve.valueForProgress(1), 1.0);
        qreal peak = 0;
        for (int i = 0; i <= 1000; ++i)
            peak = std::max(peak, curve.valueForProgress(i / 1000.0));
        // With 1001 samples, a peak of 1.0005 still counts as no overshoot, while 1.002 counts as
        // one.
        QTEST(peak > 1.001, "overshoots");
        // The response is in seconds and the duration in milliseconds, hence the factor of 1000.
        QVERIFY(model.springDuration() > response * 1000);
        // A change without a spring jumps.
        model.setExpanded(false);
        QCOMPARE(model.springDuration(), 0);
    }
};

QTEST_GUILESS_MAIN(TestNotchCardText)
#include "tst_NotchCardText.moc"
