/*
 * Checks the plain functions that turn a control's state into padding, opacity, scale, text or a
 * fraction, and the countdown object that keeps such a fraction up to date. Most rules are tested
 * as tables: a _data slot fills the rows, and the slot of the same name runs once for each row.
 * The countdown reads its time from a clock shared by the whole class, so the ring tests put in
 * their own clock before they build a timeline and take it out at the end.
 */
#include "app/design/ControlRules.h"
#include "app/design/CountdownTimeline.h"
#include "app/design/PillButtonStyle.h"
#include "app/design/ToastRules.h"

#include <QSignalSpy>
#include <QTimeZone>
#include <QTest>

using namespace solvane;

class tst_ControlRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pillPadding_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("padding");
        QTest::newRow("28 is compact") << 28.0 << 12.0;
        // The step lies just above 28: a height of exactly 28 still gets 12 and 28.5 already gets
        // 16, so the comparison must keep 28 on the compact side.
        QTest::newRow("28.5 is wide") << 28.5 << 16.0;
        QTest::newRow("36") << 36.0 << 16.0;
        QTest::newRow("24") << 24.0 << 12.0;
    }
    void pillPadding()
    {
        QFETCH(double, height);
        QFETCH(double, padding);
        QCOMPARE(PillButtonStyle::horizontalPadding(height), padding);
    }

    void pillFill_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("rest");
        QTest::addColumn<double>("hover");
        QTest::addColumn<double>("strokeRest");
        QTest::addColumn<double>("strokeHover");
        QTest::addColumn<double>("text");
        QTest::newRow("primary") << "primary" << 1.0 << 0.86 << 0.0 << 0.0 << 1.0;
        QTest::newRow("secondary") << "secondary" << 0.11 << 0.17 << 0.0 << 0.0 << 0.92;
        QTest::newRow("quiet shows nothing at rest") << "quiet" << 0.0 << 0.10 << 0.0 << 0.0 << 0.92;
        QTest::newRow("outline shows its border") << "outline" << 0.04 << 0.08 << 0.14 << 0.30 << 0.92;
        // Kinds are compared with case, so "Primary" is not "primary". It falls back to the
        // secondary numbers, 0.11 and 0.17, instead of failing or drawing nothing.
        QTest::newRow("unknown reads as secondary") << "Primary" << 0.11 << 0.17 << 0.0 << 0.0 << 0.92;
    }
    void pillFill()
    {
        QFETCH(QString, kind);
        QFETCH(double, rest);
        QFETCH(double, hover);
        QFETCH(double, strokeRest);
        QFETCH(double, strokeHover);
        QFETCH(double, text);
        QCOMPARE(PillButtonStyle::fillOpacity(kind, false), rest);
        QCOMPARE(PillButtonStyle::fillOpacity(kind, true), hover);
        QCOMPARE(PillButtonStyle::strokeOpacity(kind, false), strokeRest);
        QCOMPARE(PillButtonStyle::strokeOpacity(kind, true), strokeHover);
        QCOMPARE(PillButtonStyle::textOpacity(kind), text);
        QCOMPARE(PillButtonStyle::inverseText(kind), kind == u"primary");
    }

    void pillPress_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::newRow("resting") << true << false << false << 1.0 << 1.0;
        QTest::newRow("pressed shrinks and dims") << true << true << false << 0.7 << 0.98;
        QTest::newRow("pressed, reduce motion: dims only") << true << true << true << 0.7 << 1.0;
        // Disabled outranks pressed for the opacity, 0.35 and not 0.7, but scale() is not told
        // whether the button is enabled, so the press still shrinks it to 0.98.
        QTest::newRow("disabled stays faint when pressed") << false << true << false << 0.35 << 0.98;
        QTest::newRow("disabled") << false << false << false << 0.35 << 1.0;
    }
    void pillPress()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(bool, reduceMotion);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        QCOMPARE(PillButtonStyle::opacity(enabled, pressed), opacity);
        QCOMPARE(PillButtonStyle::scale(pressed, reduceMotion), scale);
    }

    void renderedField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("opacity");
        QTest::newRow("secret as bullets") << "abc" << true << QString(3, QChar(0x2022)) << 0.95;
        QTest::newRow("empty secret shows the placeholder") << "" << true << "Password" << 0.38;
        QTest::newRow("plain text") << "ann@example.org" << false << "ann@example.org" << 0.95;
        // The text is an e, a combining accent and an emoji outside the basic plane: four UTF-16
        // units, since the emoji takes two, but two characters to a reader. Counting with
        // QString::size() would give four bullets.
        QTest::newRow("one bullet per character")
            << QString::fromUtf8("e\xCC\x81\xF0\x9F\x98\x80") << true << QString(2, QChar(0x2022)) << 0.95;
    }
    void renderedField()
    {
        QFETCH(QString, text);
        QFETCH(bool, secure);
        QFETCH(QString, shown);
        QFETCH(double, opacity);
        QCOMPARE(ControlRules::renderedFieldText(text, QStringLiteral("Password"), secure), shown);
        QCOMPARE(ControlRules::renderedFieldOpacity(text), opacity);
    }

    void smallRules()
    {
        QCOMPARE(ControlRules::switchValue(true), QStringLiteral("On"));
        QCOMPARE(ControlRules::switchValue(false), QStringLiteral("Off"));
        QCOMPARE(ControlRules::hairlineThickness(2), 0.5);
        QCOMPARE(ControlRules::hairlineThickness(1), 1.0);
        // One device pixel is 1 / scale, so 2 gives 0.5. Below a scale of 1 that would grow, to
        // 2.0 at 0.5, so the result is capped at 1.
        QCOMPARE(ControlRules::hairlineThickness(0.5), 1.0);
        QCOMPARE(ControlRules::initialsFontSize(40), 14.4);
        QCOMPARE(ControlRules::initials({}, {}), QStringLiteral("?"));
        QCOMPARE(ControlRules::initials({}, QStringLiteral("@")), QStringLiteral("?"));
        QCOMPARE(ControlRules::initials(QStringLiteral("Ann Bell"), QStringLiteral("ann@example.org")),
                 QStringLiteral("AB"));
    }

    void toastLayout_data()
    {
        QTest::addColumn<bool>("hasCountdown");
        QTest::addColumn<QString>("actionTitle");
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<double>("leading");
        QTest::addColumn<double>("trailing");
        QTest::addColumn<bool>("button");
        QTest::newRow("text only") << false << QString() << false << 16.0 << 16.0 << false;
        QTest::newRow("undo send") << true << "Undo" << true << 12.0 << 5.0 << true;
        // Padding and button follow different rules: the tighter trailing 5 needs just hasAction,
        // while the button needs a title as well. This row and the next hold the two apart.
        QTest::newRow("action without title") << false << QString() << true << 16.0 << 5.0 << false;
        QTest::newRow("title without action") << false << "Undo" << false << 16.0 << 16.0 << false;
    }
    void toastLayout()
    {
        QFETCH(bool, hasCountdown);
        QFETCH(QString, actionTitle);
        QFETCH(bool, hasAction);
        QFETCH(double, leading);
        QFETCH(double, trailing);
        QFETCH(bool, button);
        QCOMPARE(ToastRules::leadingPadding(hasCountdown), leading);
        QCOMPARE(ToastRules::trailingPadding(hasAction), trailing);
        QCOMPARE(ToastRules::showsButton(actionTitle, hasAction), button);
    }

    void toastHelp()
    {
        QCOMPARE(ToastRules::buttonHelp(QStringLiteral("Undo")), QStringLiteral("Undo Send (Ctrl+Z)"));
        QCOMPARE(ToastRules::buttonHelp(QStringLiteral("Open")), QStringLiteral("Open"));
        QCOMPARE(ToastRules::buttonHelp(QStringLiteral("undo")), QStringLiteral("undo"));
    }

    void ringFraction_data()
    {
        QTest::addColumn<int>("lengthMs");
        QTest::addColumn<int>("atMs");
        QTest::addColumn<double>("fraction");
        QTest::newRow("full at the start") << 10000 << 0 << 1.0;
        QTest::newRow("half way") << 10000 << 5000 << 0.5;
        QTest::newRow("empty at the end") << 10000 << 10000 << 0.0;
        QTest::newRow("empty after the end") << 10000 << 12000 << 0.0;
        QTest::newRow("full before the start") << 10000 << -500 << 1.0;
        QTest::newRow("no length is empty") << 0 << 0 << 0.0;
        // The length used as divisor is at least 10 ms, so 5 ms left gives 5 / 10 = 0.5. The same
        // floor gives the zero-length row above 0 / 10 = 0 instead of a division by zero.
        QTest::newRow("shorter than the floor") << 5 << 0 << 0.5;
    }
    void ringFraction()
    {
        QFETCH(int, lengthMs);
        QFETCH(int, atMs);
        QFETCH(double, fraction);
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
        const QDateTime end = start.addMSecs(lengthMs);
        // The tolerance is absolute because Qt's fuzzy comparison of doubles is relative and
        // breaks down near 0, which several rows expect.
        QVERIFY(qAbs(CountdownTimeline::remainingFraction(start, end, start.addMSecs(atMs)) - fraction) < 1e-9);

        // The timeline reads the same clock at every tick; the view only binds to fraction.
        QDateTime now = start.addMSecs(atMs);
        CountdownTimeline::setClock([&now] { return now; });
        CountdownTimeline timeline;
        timeline.setStart(start);
        timeline.setEnd(end);
        QVERIFY(qAbs(timeline.fraction() - fraction) < 1e-9);
        // The clock outlives this call and its lambda refers to the local now, so it is taken out
        // before now goes away.
        CountdownTimeline::setClock({});
    }

    void ringFreezesWhileRendering()
    {
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
        QDateTime now = start;
        CountdownTimeline::setClock([&now] { return now; });
        CountdownTimeline timeline;
        // Rendering is switched on before the dates are set, so no ticking starts even though ten
        // seconds remain.
        timeline.setRendering(true);
        timeline.setStart(start);
        timeline.setEnd(start.addSecs(10));
        QCOMPARE(timeline.fraction(), 1.0);
        QVERIFY(!timeline.isTicking());
        now = start.addSecs(5);
        timeline.setRendering(false);
        QVERIFY(timeline.isTicking());
        // No tick() was called and no event loop ran since the switch, so 0.5 shows that leaving
        // rendering brings the fraction up to date: 5 of 10 seconds remain.
        QCOMPARE(timeline.fraction(), 0.5);
        now = start.addSecs(10);
        // Ticking by hand avoids waiting for a timer. At the end the fraction is 0 and the
        // timeline stops itself, so a finished ring causes no further ticks.
        timeline.tick();
        QCOMPARE(timeline.fraction(), 0.0);
        QVERIFY(!timeline.isTicking());
        CountdownTimeline::setClock({});
    }
};

QTEST_MAIN(tst_ControlRules)
#include "tst_ControlRules.moc"
