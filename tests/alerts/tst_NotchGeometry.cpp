// The notch's measurements, its outline and the sizes the view derives from the alert model.
#include "alerts/NotchGeometry.h"
#include "alerts/NotchLayout.h"
#include "alerts/NotchShape.h"

#include <QTest>

using namespace solvane;

// Feeds hand-made screens, rectangles and alert states through the three steps that give the notch
// its place and form: NotchGeometry::current picks a screen and measures the notch,
// NotchShape::path draws the outline, and NotchLayout::derive turns geometry and alert state into
// sizes. Each step is tested alone with literal inputs, so no real screen is needed and a failure
// points at one step. The helpers at the top build screens and read measurements back out of a
// finished path.
Q_DECLARE_METATYPE(QList<solvane::NotchScreen>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(solvane::NotchGeometry)

namespace {

// The panel's height appears only as the gap between the tops of the two rectangles: plain(0, 30)
// gives a usable area that starts at y = 30 and is 1050 high. The zero inset and the empty strips
// mean no housing.
NotchScreen plain(double x, double panel)
{
    return {QRectF(x, 0, 1920, 1080), QRectF(x, panel, 1920, 1080 - panel), 0, {}, {}};
}

// The strips beside the housing are 660 wide, and the right one starts at 852, so the gap between
// them is 852 - 660 = 192, the notch width the first row of current_data expects. Without
// rightArea the right strip stays empty and that gap can't be measured.
NotchScreen notched(double x, double inset, bool rightArea = true)
{
    NotchScreen s{QRectF(x, 0, 1512, 982), QRectF(x, inset, 1512, 982 - inset), inset,
                  QRectF(x, 0, 660, inset), {}};
    if (rightArea)
        s.topRightArea = QRectF(x + 852, 0, 660, inset);
    return s;
}

// The body's right side and the bottom-right corner's start: the first straight line after
// the top edge runs down the right side to (R, maxY - r).
std::pair<double, double> earAndRadius(const QPainterPath &path, const QRectF &rect)
{
    // Elements 0 and 1 are the two ends of the top edge, so the search starts at 2 and steps over
    // the ear's curve, if there is one. For a 196 x 24 notch with ear 8 and radius 10 it finds
    // (188, 14), which gives back 8 and 10.
    for (int i = 2; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::LineToElement)
            return {rect.right() - e.x, rect.bottom() - e.y};
    }
    // No row expects a negative size, so a path without a right side fails the comparison.
    return {-1, -1};
}

int curves(const QPainterPath &path)
{
    int n = 0;
    // A cubic curve takes three path elements, and only its first has the type CurveToElement, so
    // each curve counts once.
    for (int i = 0; i < path.elementCount(); ++i)
        n += path.elementAt(i).type == QPainterPath::CurveToElement;
    return n;
}

} // namespace

class TestNotchGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void current_data()
    {
        QTest::addColumn<QList<NotchScreen>>("screens");
        QTest::addColumn<std::optional<int>>("mainScreen");
        QTest::addColumn<int>("chosen");          // -1: nothing
        QTest::addColumn<bool>("hasNotch");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");

        // Cells must have exactly their column's type, which is why the optional is spelled out
        // and whole numbers are written as 192.0. A housing keeps its full height of 38; the limit
        // of 32 in later rows applies to a drawn notch.
        QTest::newRow("housing on a screen that is not the main one")
            << QList{plain(0, 30), notched(1920, 38)} << std::optional<int>(0) << 1 << true
            << 192.0 << 38.0;
        // Screen 1 has a complete housing, but the search ends at screen 0, the first with an
        // inset. The result is a drawn notch on the main screen, index 2.
        QTest::newRow("first candidate lacks a right strip: main screen, later ones not tried")
            << QList{notched(0, 38, false), notched(1512, 38), plain(3024, 28)}
            << std::optional<int>(2) << 2 << false << 180.0 << 28.0;
        QTest::newRow("no housing, no main screen: the first")
            << QList{plain(0, 26), plain(1920, 30)} << std::optional<int>() << 0 << false
            << 180.0 << 26.0;
        QTest::newRow("a drawn notch goes on the main screen")
            << QList{plain(0, 26), plain(1920, 30)} << std::optional<int>(1) << 1 << false
            << 180.0 << 30.0;
        QTest::newRow("thick panel lowered to 32")
            << QList{plain(0, 37)} << std::optional<int>(0) << 0 << false << 180.0 << 32.0;
        QTest::newRow("no panel raised to 24")
            << QList{plain(0, 0)} << std::optional<int>(0) << 0 << false << 180.0 << 24.0;
        QTest::newRow("28 stays") << QList{plain(0, 28)} << std::optional<int>(0) << 0 << false
                                  << 180.0 << 28.0;
        QTest::newRow("no screens") << QList<NotchScreen>{} << std::optional<int>() << -1 << false
                                    << 0.0 << 0.0;
    }
    void current()
    {
        QFETCH(QList<NotchScreen>, screens);
        QFETCH(std::optional<int>, mainScreen);
        QFETCH(int, chosen);
        const auto placement = NotchGeometry::current(screens, mainScreen);
        // The remaining columns of such a row are fillers and are not compared.
        if (chosen < 0) {
            QVERIFY(!placement);
            return;
        }
        QVERIFY(placement);
        QCOMPARE(placement->screen, chosen);
        QCOMPARE(placement->frame, screens[chosen].frame);
        QTEST(placement->geometry.hasNotch, "hasNotch");
        QTEST(placement->geometry.notchWidth, "width");
        QTEST(placement->geometry.notchHeight, "height");
    }

    void shape_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("ear");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("e");
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("curveCount"); // a corner of size 0 draws no curve

        QTest::newRow("resting notch") << QRectF(0, 0, 196, 24) << 8.0 << 10.0 << 8.0 << 10.0 << 4;
        // The ear is limited by both half the height and a quarter of the width: here min(20, 12,
        // 15) = 12, in the next row min(8, 50, 5) = 5.
        QTest::newRow("ear kept to half the height") << QRectF(0, 0, 60, 24) << 20.0 << 0.0 << 12.0 << 0.0 << 2;
        QTest::newRow("ear kept to a quarter of the width") << QRectF(0, 0, 20, 100) << 8.0 << 0.0 << 5.0 << 0.0 << 2;
        QTest::newRow("open card") << QRectF(10, 0, 416, 150) << 8.0 << 26.0 << 8.0 << 26.0 << 4;
        QTest::newRow("radius kept to half the height") << QRectF(0, 0, 196, 24) << 8.0 << 20.0 << 8.0 << 12.0 << 4;
        // The body is what the ears leave over: 40 - 2 x 8 = 24, so the radius stops at 12
        // although half the height would allow 50.
        QTest::newRow("radius kept to half the body") << QRectF(0, 0, 40, 100) << 8.0 << 30.0 << 8.0 << 12.0 << 4;
        QTest::newRow("negative parameters count as 0") << QRectF(0, 0, 100, 24) << -3.0 << -5.0 << 0.0 << 0.0 << 0;
        QTest::newRow("no ear: straight sides") << QRectF(0, 0, 196, 24) << 0.0 << 8.0 << 0.0 << 8.0 << 2;
        QTest::newRow("thinnest state") << QRectF(0, 0, 180, 0.5) << 0.0 << 0.0 << 0.0 << 0.0 << 0;
    }
    void shape()
    {
        QFETCH(QRectF, rect);
        QFETCH(double, ear);
        QFETCH(double, radius);
        const QPainterPath path = NotchShape{ear, radius}.path(rect);
        const auto [e, r] = earAndRadius(path, rect);
        QTEST(e, "e");
        QTEST(r, "r");
        QTEST(curves(path), "curveCount");
        // The top edge runs the full width whatever the ears.
        QCOMPARE(path.elementAt(0).x, rect.left());
        QCOMPARE(path.elementAt(1).x, rect.right());
        // Neither ears nor corners may bulge out of the rectangle or fall short of it.
        QCOMPARE(path.boundingRect(), rect);
        // The outline has to end where it began, at the top left.
        QCOMPARE(path.currentPosition(), rect.topLeft());
    }

    void layout_data()
    {
        QTest::addColumn<NotchGeometry>("geometry");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<int>("alert");            // 0 none, 1 with a code, 2 without
        QTest::addColumn<bool>("resting");
        QTest::addColumn<double>("frameWidth");
        QTest::addColumn<double>("frameHeight");
        QTest::addColumn<double>("ear");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("restingFlag");

        const NotchGeometry drawn{false, 180, 24};
        const NotchGeometry housing{true, 192, 32};
        QTest::newRow("card with a code") << drawn << true << 1 << false << 416.0 << 136.0 << 8.0 << 26.0 << true << false;
        // The resting input is true, but an open card takes precedence, so the resting flag is
        // expected to be false.
        QTest::newRow("card without a code") << drawn << true << 2 << true << 416.0 << 152.0 << 8.0 << 26.0 << true << false;
        // Idle and resting have the same size on a housing, 192 plus an ear of 8 on each side;
        // only the flag differs.
        QTest::newRow("housing, idle") << housing << false << 0 << false << 208.0 << 32.0 << 8.0 << 10.0 << false << false;
        QTest::newRow("housing, resting") << housing << false << 0 << true << 208.0 << 32.0 << 8.0 << 10.0 << false << true;
        // The closed radii fit 0.36 of the height, capped at 10: 20 gives 7.2 and 24 gives 8.64,
        // while 32 would give 11.52 and gets 10.
        QTest::newRow("small housing: radius from the height") << NotchGeometry{true, 150, 20} << false << 0 << false
                                                                << 166.0 << 20.0 << 8.0 << 7.2 << false << false;
        QTest::newRow("drawn notch resting") << drawn << false << 0 << true << 196.0 << 24.0 << 8.0 << 8.64 << false << true;
        // Hidden, a drawn notch loses its ears too, so the frame is 180 wide and not 196, and it
        // keeps a height of 0.5 instead of 0.
        QTest::newRow("drawn notch hidden") << drawn << false << 0 << false << 180.0 << 0.5 << 0.0 << 0.0 << false << false;
        // The alert is still set while the card closes; expanded alone decides that the sizes are
        // already those of the hidden notch.
        QTest::newRow("closing card") << drawn << false << 1 << false << 180.0 << 0.5 << 0.0 << 0.0 << false << false;
        QTest::newRow("expanded without an alert") << drawn << true << 0 << true << 196.0 << 24.0 << 8.0 << 8.64 << false << true;
    }
    void layout()
    {
        QFETCH(NotchGeometry, geometry);
        QFETCH(bool, expanded);
        QFETCH(int, alert);
        QFETCH(bool, resting);
        std::optional<MailAlert> shown;
        if (alert) {
            shown = MailAlert{};
            if (alert == 1)
                shown->code = QStringLiteral("123456");
        }
        const NotchLayout layout = NotchLayout::derive(geometry, expanded, shown, resting);
        QTEST(layout.frameWidth(), "frameWidth");
        QTEST(layout.frameHeight(), "frameHeight");
        QTEST(layout.ear, "ear");
        QTEST(layout.bottomRadius, "radius");
        QTEST(layout.card, "card");
        QTEST(layout.resting, "restingFlag");
    }
};


QTEST_GUILESS_MAIN(TestNotchGeometry)
#include "tst_NotchGeometry.moc"
