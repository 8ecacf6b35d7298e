/*
 * Pins the numbers behind the look: palette colours in both appearances, the spring curve and its
 * settling time, the motion used with and without reduced motion, and the fonts. Palette and
 * Motion are shared objects that keep their state from one test to the next, so a test sets the
 * appearance or motion it needs before it reads or counts anything. The settling time is also
 * compared with a plain walk along the curve, which serves as its reference.
 */
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Spring.h"
#include "app/design/Typeface.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace solvane;

class tst_DesignTokens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void raisedAlpha_data()
    {
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<double>("alpha");
        QTest::newRow("light 0.1 reaches opaque") << 0.1 << false << 1.0;
        QTest::newRow("light 0 is the floor") << 0.0 << false << 0.45;
        // In light the alpha is 0.45 + 5.5 * opacity, capped at 1: 0.45 + 0.44 = 0.89 here,
        // exactly 1 at 0.1, and 1.11 cut to 1 at 0.12.
        QTest::newRow("light 0.08") << 0.08 << false << 0.89;
        QTest::newRow("light 0.12 clamps") << 0.12 << false << 1.0;
        QTest::newRow("dark 0.1 as given") << 0.1 << true << 0.1;
        QTest::newRow("dark 0 as given") << 0.0 << true << 0.0;
    }
    void raisedAlpha()
    {
        QFETCH(double, opacity);
        QFETCH(bool, dark);
        QFETCH(double, alpha);
        QVERIFY(qAbs(Palette::raisedAlpha(opacity, dark) - alpha) < 1e-9);
        Palette::instance()->setDark(dark);
        const QColor c = Palette::instance()->raised(opacity);
        QCOMPARE(c.rgb() & 0xFFFFFF, 0xFFFFFFu);
        QVERIFY(qAbs(c.alphaF() - alpha) < 0.005);
    }

    void inkFollowsAppearance()
    {
        Palette *palette = Palette::instance();
        // An earlier test may have left the palette dark; without this the change counted below
        // might not happen.
        palette->setDark(false);
        QCOMPARE(palette->ink(0.5).rgb() & 0xFFFFFF, 0x111111u);
        QCOMPARE(palette->ink(0).alpha(), 0);
        QCOMPARE(palette->inverseInk(1), QColor(Qt::white));
        QSignalSpy changed(palette, &Palette::isDarkChanged);
        palette->setDark(true);
        // Setting the same value again must not signal, or bindings would be evaluated again for
        // nothing; hence one change from two calls.
        palette->setDark(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(palette->ink(0.5).rgb() & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(palette->ink(0).alpha(), 0);
        QCOMPARE(palette->inverseInk(1), QColor(Qt::black));
        QCOMPARE(palette->card(), QColor(0x14, 0x14, 0x16));
        // Paper is a light colour even here, with the palette dark, unlike card just above.
        QCOMPARE(palette->paper(), QColor(0xF6, 0xF4, 0xEF));
    }

    void springEndsAtOne_data()
    {
        QTest::addColumn<double>("damping");
        QTest::addColumn<bool>("overshoots");
        // At 0.9 the overshoot is small, about 0.15 % (e to the power -6.49), yet above both the
        // 0.1 % band and the 1e-6 used below.
        QTest::newRow("standard 0.9") << 0.9 << true;
        QTest::newRow("bouncy 0.5") << 0.5 << true;
        QTest::newRow("critical") << 1.0 << false;
        QTest::newRow("overdamped 1.5") << 1.5 << false;
    }
    void springEndsAtOne()
    {
        QFETCH(double, damping);
        QFETCH(bool, overshoots);
        const Spring spring{0.32, damping};
        const double settled = spring.settlingTime();
        QCOMPARE(spring.value(0), 0.0);
        // Staying in the band is tested up to three times the settling time, since a ringing
        // spring can enter it and swing out again.
        for (double t = settled; t < settled * 3; t += settled / 100)
            QVERIFY(qAbs(spring.value(t) - 1) <= 0.001);
        QVERIFY(qAbs(spring.value(settled * 0.9) - 1) > 0.001 || !overshoots);
        double peak = 0;
        double previous = 0;
        bool monotonic = true;
        for (int i = 1; i <= 1000; ++i) {
            const double x = spring.value(settled * i / 1000.0);
            peak = std::max(peak, x);
            monotonic = monotonic && x >= previous - 1e-12;
            previous = x;
        }
        QCOMPARE(peak > 1 + 1e-6, overshoots);
        QCOMPARE(monotonic, !overshoots);
    }

    // The settling time ends its walk early; it must be the very moment the walk to the end
    // of the motion finds, also for springs that ring long or creep.
    void settlingTimeAsFullWalk_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::newRow("standard") << 0.32 << 0.9;
        QTest::newRow("ringing") << 0.5 << 0.05;
        QTest::newRow("just under critical") << 0.1 << 0.99;
        QTest::newRow("critical") << 0.32 << 1.0;
        QTest::newRow("creeping") << 1.0 << 3.0;
    }
    void settlingTimeAsFullWalk()
    {
        QFETCH(double, response);
        QFETCH(double, damping);
        const Spring spring{response, damping};
        const double step = response / 1000;
        double last = 0;
        // The last sample outside the band counts, so passing through the band on the way does not
        // end the search. The expected answer is one step later; with a response of 0.32 the steps
        // are 0.00032 s and the walk runs to 64 s.
        for (double t = step; t < 200 * response; t += step)
            if (qAbs(1 - spring.value(t)) > 0.001)
                last = t;
        QCOMPARE(spring.settlingTime(), last + step);
    }

    void standardMotion()
    {
        Motion *motion = Motion::instance();
        motion->setReduceMotion(false);
        const QEasingCurve spring = motion->standardEasing();
        QCOMPARE(spring.type(), QEasingCurve::Custom);
        // The spring itself is merely within 0.1 % of its goal when the duration ends, but the
        // curve has to finish at 1, or an animated value would stop beside its target.
        QCOMPARE(spring.valueForProgress(1), 1.0);
        // ζ = 0.9 at ω0 = 2π/0.32 comes within 0.1 % of rest for good after 0.427 s.
        QCOMPARE(motion->standardDuration(), 427);

        QSignalSpy changed(motion, &Motion::reduceMotionChanged);
        motion->setReduceMotion(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(motion->standardDuration(), 150);
        const QEasingCurve ease = motion->standardEasing();
        QCOMPARE(ease.type(), QEasingCurve::InOutQuad);
        for (int i = 0; i <= 20; ++i)
            QVERIFY(ease.valueForProgress(i / 20.0) <= 1.0);
    }

    void digitsHaveOneWidth()
    {
        // Qt silently replaces a missing family, and the widths below would then be those of
        // another font.
        QVERIFY2(QFontDatabase::families().contains(Typeface::family()), "the UI font is not installed");
        for (const QFont &font : {Typeface::captionDigits(), Typeface::body(), Typeface::hero()}) {
            const QFontMetricsF metrics(font);
            const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
            for (char digit = '1'; digit <= '9'; ++digit)
                QCOMPARE(metrics.horizontalAdvance(QLatin1Char(digit)), zero);
        }
    }

    void fractionalSizes_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<double>("pixels");
        QTest::addColumn<int>("weight");
        QTest::newRow("hero") << Typeface::hero() << 44.0 << int(QFont::Bold);
        QTest::newRow("pageSubtitle") << Typeface::pageSubtitle() << 13.5 << int(QFont::Normal);
        QTest::newRow("rowSnippet") << Typeface::rowSnippet() << 12.5 << int(QFont::Normal);
        QTest::newRow("sectionHeader") << Typeface::sectionHeader() << 10.5 << int(QFont::DemiBold);
        QTest::newRow("label") << Typeface::label() << 13.0 << int(QFont::Medium);
    }
    void fractionalSizes()
    {
        QFETCH(QFont, font);
        QFETCH(double, pixels);
        QFETCH(int, weight);
        // Sizes are held in points, 0.75 to the pixel, because QFont takes whole pixels but
        // fractional points: 13.5 pixels is 10.125 points.
        QCOMPARE(font.pointSizeF() / 0.75, pixels);
        QCOMPARE(int(font.weight()), weight);
        QCOMPARE(font.family(), Typeface::family());
    }
};

QTEST_MAIN(tst_DesignTokens)
#include "tst_DesignTokens.moc"
