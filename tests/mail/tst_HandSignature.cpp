/*
 * Checks signatures made from drawn strokes or from a typed name, both of which end as a
 * transparent PNG with a display size in points. Drawn strokes become a path, the path is painted
 * on a bitmap of two pixels to the point, and the bitmap is trimmed to its ink. The tests call the
 * helpers for path, trimming, size and font directly, and also decode the finished PNG and look at
 * single pixels. The last tests cover the JSON form and the names of inks and styles. The
 * typed-name tests need the script fonts to be installed.
 */
#include "mail/HandSignature.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

using namespace solvane;
using Strokes = QList<HandSignature::Stroke>;

Q_DECLARE_METATYPE(Strokes)

namespace {

// A PNG that cannot be read leaves the image null, with no size and no alpha channel, so the
// checks that follow fail on it.
QImage decoded(const HandSignature &signature)
{
    QImage image;
    image.loadFromData(signature.png, "PNG");
    return image;
}

// One diagonal stroke of two points whose bounds are w by h. It starts at (10, 10), so a result
// that depended on the position of the drawing would show up.
Strokes box(double w, double h)
{
    return {{QPointF(10, 10), QPointF(10 + w, 10 + h)}};
}

// With SOLVANE_SIGNATURE_PNGS set, rendered images are written there to be looked at.
void keepForInspection(const QString &name, const QByteArray &png)
{
    const QByteArray dir = qgetenv("SOLVANE_SIGNATURE_PNGS");
    if (dir.isEmpty())
        return;
    // The folder is not created. If the file cannot be opened, nothing is written and the test
    // goes on, since these images are only for the eye.
    QFile out(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
    if (out.open(QIODevice::WriteOnly))
        out.write(png);
}

} // namespace

class tst_HandSignature : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Input that must give no signature at all, rather than an empty or huge image.
    void strokesGiveNothing_data()
    {
        QTest::addColumn<Strokes>("strokes");
        QTest::addColumn<double>("lineWidth");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("no strokes") << Strokes{} << 2.6;
        QTest::newRow("only empty strokes") << Strokes{{}, {}} << 2.6;
        QTest::newRow("single tap") << Strokes{{QPointF(40, 40)}} << 2.6;
        // Too small in both directions. The 6 by 0 line in the next test is accepted, so one side
        // of 6 points is enough.
        QTest::newRow("5.9 by 5.9") << box(5.9, 5.9) << 2.6;
        // Comparisons with NaN are false, so a plain "too small" or "too large" check can let it
        // through.
        QTest::newRow("not a number") << Strokes{{QPointF(0, 0), QPointF(nan, 50)}} << 2.6;
        QTest::newRow("beyond the bitmap bound") << box(1e6, 10) << 2.6;
        // The canvas is the strokes' box plus four line widths, here 6 - 16 = -10 points wide. The
        // box itself is large enough, so it is the canvas size that has to be refused.
        QTest::newRow("negative width canvas") << box(6, 0) << -4.0;
    }
    void strokesGiveNothing()
    {
        QFETCH(Strokes, strokes);
        QFETCH(double, lineWidth);
        QVERIFY(!HandSignature::fromStrokes(strokes, HandSignature::Ink::blue, lineWidth));
    }

    void horizontalLineIsASignature()
    {
        const auto signature = HandSignature::fromStrokes(box(6, 0), HandSignature::Ink::black, 2.6);
        QVERIFY(signature);
        const QImage image = decoded(*signature);
        QVERIFY(image.hasAlphaChannel());
        // Ink sits in the middle row, round ends beyond the 6 points; corners stay transparent.
        QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        // 0.09 × 255 is 22.95, so 23, and for blue 0.11 × 255 is 28.05, so 28. The middle pixel is
        // fully opaque, so no blending changes the colour.
        QCOMPARE(centre.red(), qRound(0.09 * 255));
        QCOMPARE(centre.blue(), qRound(0.11 * 255));
    }

    void bitmapSizeFollowsLineWidth()
    {
        // 100 × 20 points at L 2.6: ceil(2 × 110.4) by ceil(2 × 30.4) pixels. The ink reaches
        // within 8 pixels of every edge, so the trimmed image keeps the whole bitmap.
        const auto signature = HandSignature::fromStrokes(box(100, 20), HandSignature::Ink::blue, 2.6);
        QVERIFY(signature);
        QCOMPARE(decoded(*signature).size(), QSize(221, 61));
        // Two pixels make a point: 221 / 2 is 110.5 and 61 / 2 is 30.5, and both round up.
        QCOMPARE(signature->width, 111.0);
        QCOMPARE(signature->height, 31.0);
    }

    void orientationAndDotsAreKept()
    {
        // A line along the top and a dot at the bottom left, in view coordinates.
        const double L = 4;
        const Strokes strokes{{QPointF(0, 0), QPointF(60, 0)}, {QPointF(0, 30)}};
        const auto signature = HandSignature::fromStrokes(strokes, HandSignature::Ink::blue, L);
        QVERIFY(signature);
        const QImage image = decoded(*signature);
        // The ink's top-left corner (-L/2, -L/2) lands exactly on the 8-pixel trim padding.
        const auto at = [&](double x, double y) {
            // Turns view coordinates into a pixel: shift by half the line width, double, add the
            // padding. With L = 4 the point (30, 0) is read at pixel (72, 12).
            return qAlpha(image.pixel(qRound(8 + 2 * (x + L / 2)), qRound(8 + 2 * (y + L / 2))));
        };
        QCOMPARE(at(30, 0), 255);  // the line is on top
        QCOMPARE(at(30, 30), 0);   // nothing below it
        QCOMPARE(at(0, 30), 255);  // the dot's centre
        // The dot covers 28 to 32 in y and -2 to 2 in x. Both probes lie one point outside that.
        QVERIFY(at(0, 30 - L / 2 - 1) == 0 && at(L / 2 + 1, 30) == 0); // diameter L, not more
        QVERIFY(at(0, 15) == 0);   // a dot is not joined to anything

        // A loop, a stroke crossing it and a dot, drawn as the editor saves them.
        HandSignature::Stroke loop;
        // A sine wave of 41 points from x = 0 to 160. Every thirteenth point, starting with the
        // first, is moved up by 9, which puts sharp corners into the curve.
        for (int i = 0; i <= 40; ++i)
            loop << QPointF(4 * i, 20 + 14 * std::sin(i / 3.0) - (i % 13 == 0 ? 9 : 0));
        const auto drawn = HandSignature::fromStrokes(
            {loop, {QPointF(20, 40), QPointF(90, 5), QPointF(150, 30)}, {QPointF(170, 8)}},
            HandSignature::Ink::blue, 2.6);
        // Only success is checked here. The look of the curve is left to whoever opens the kept
        // image.
        QVERIFY(drawn);
        keepForInspection(QStringLiteral("drawn"), drawn->png);
    }

    // The drawn points are control points of quadratic curves that end halfway to the next point,
    // which smooths the corners. A straight line then leads to the last point.
    void strokePathShape()
    {
        const QPointF p0(0, 0), p1(10, 0), p2(10, 10);
        const QPainterPath path = strokePath({p0, p1, p2});
        QCOMPARE(path.elementCount(), 5); // move, quad (stored as a cubic: 3 elements), line
        QCOMPARE(path.elementAt(0).type, QPainterPath::MoveToElement);
        QCOMPARE(QPointF(path.elementAt(0)), p0);
        QCOMPARE(path.elementAt(1).type, QPainterPath::CurveToElement); // quads become cubics
        // Halfway between p1 (10, 0) and p2 (10, 10).
        QCOMPARE(QPointF(path.elementAt(3)), QPointF(10, 5));
        QCOMPARE(path.currentPosition(), p2);
        // A single point still gives a path that stands at that point, which is what a dot is
        // drawn from. No points give an empty path.
        const QPainterPath one = strokePath({p1});
        QCOMPARE(one.currentPosition(), p1);
        QVERIFY(strokePath({}).isEmpty());
    }

    // Half the pixel size, scaled down in proportion to fit 280 by 64 points, then rounded to
    // whole points.
    void displaySize_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("points");
        QTest::newRow("small: half") << QSize(100, 40) << QSizeF(50, 20);
        // Half would be 500 points, over the limit. The scale is 280 / 1000, so the height is 60 ×
        // 0.28 = 16.8, rounded to 17.
        QTest::newRow("wide: 280, height scaled") << QSize(1000, 60) << QSizeF(280, 17);
        // Here the height decides: 64 / 256 is a quarter, and a quarter of 100 is 25.
        QTest::newRow("tall: 64") << QSize(100, 256) << QSizeF(25, 64);
        QTest::newRow("halves round up") << QSize(221, 61) << QSizeF(111, 31);
        QTest::newRow("exact bound") << QSize(560, 128) << QSizeF(280, 64);
    }
    void displaySize()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, points);
        QCOMPARE(HandSignature::displaySize(pixels), points);
    }

    void trim_data()
    {
        QTest::addColumn<QRect>("ink");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<QRect>("crop");
        // Eight pixels are added on each side: x from 40 to 32, width 5 + 16 = 21, y from 30 to
        // 22, height 4 + 16 = 20.
        QTest::newRow("padding on all sides") << QRect(40, 30, 5, 4) << 255 << QRect(32, 22, 21, 20);
        // Padding stops at the image's edge: nothing is added at the left, top or bottom, and only
        // the right side grows, from 3 to 11.
        QTest::newRow("touching the edges") << QRect(0, 0, 3, 100) << 255 << QRect(0, 0, 11, 100);
        QTest::newRow("faint marks up to alpha 9") << QRect(50, 50, 1, 1) << 9 << QRect(42, 42, 17, 17);
        // Ink starts above alpha 8. With nothing but fainter pixels there is no crop, and the null
        // rectangle tells the test to expect no image.
        QTest::newRow("alpha 8 is not ink") << QRect(50, 50, 10, 10) << 8 << QRect();
    }
    void trim()
    {
        QFETCH(QRect, ink);
        QFETCH(int, alpha);
        QFETCH(QRect, crop);
        QImage image(120, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.fill(Qt::transparent);
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the image is read.
        QPainter(&image).fillRect(ink, QColor(0, 0, 0, alpha));
        const auto trimmed = trimmedToInk(image, 8);
        if (crop.isNull()) {
            QVERIFY(!trimmed);
            return;
        }
        QVERIFY(trimmed);
        QCOMPARE(trimmed->size(), crop.size());
        // The result must be the same pixels as a plain copy of that area, not just the same size.
        QCOMPARE(*trimmed, image.copy(crop));
    }

    void typedNameIsTrimmed()
    {
        const auto bare = HandSignature::fromTypedName(QStringLiteral("Ada Lovelace"),
                                                       HandSignature::Style::flowing,
                                                       HandSignature::Ink::blue);
        const auto padded = HandSignature::fromTypedName(QStringLiteral("  Ada Lovelace\n"),
                                                         HandSignature::Style::flowing,
                                                         HandSignature::Ink::blue);
        QVERIFY(bare && padded);
        // Space around the name is dropped before drawing, so both calls give equal PNG bytes and
        // sizes.
        QCOMPARE(*padded, *bare);
        QVERIFY(bare->width > 100 && bare->width <= 280 && bare->height <= 64);
    }

    void typedNameGivesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces and breaks") << QStringLiteral("   \t\n\u2028 ");
        // One character past the limit. The longest name in everyStyleRenders has 100 and is
        // accepted.
        QTest::newRow("pasted essay") << QString(101, QLatin1Char('a'));
        QTest::newRow("very long") << QString(1'000'000, QLatin1Char('W'));
    }
    void typedNameGivesNothing()
    {
        QFETCH(QString, name);
        for (auto style : allStyles)
            QVERIFY(!HandSignature::fromTypedName(name, style, HandSignature::Ink::black));
    }

    // The faces differ in how large they look at one point size, so each style has its own.
    void everyStyleRenders_data()
    {
        QTest::addColumn<HandSignature::Style>("style");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        QTest::newRow("flowing") << HandSignature::Style::flowing << "Dancing Script" << 60.0;
        QTest::newRow("classic") << HandSignature::Style::classic << "Z003" << 42.0;
        QTest::newRow("casual") << HandSignature::Style::casual << "Kristi" << 34.0;
        QTest::newRow("brush") << HandSignature::Style::brush << "Kaushan Script" << 44.0;
    }
    void everyStyleRenders()
    {
        QFETCH(HandSignature::Style, style);
        QFETCH(QString, family);
        QFETCH(double, size);
        const QFont font = signatureFont(style, 1);
        // The script font is installed and used (a foundry may follow in brackets).
        QVERIFY2(QFontInfo(font).family().startsWith(family), qPrintable(QFontInfo(font).family()));
        QCOMPARE(font.pointSizeF(), size);
        // The second argument scales the point size, so half of it gives half the size.
        QCOMPARE(signatureFont(style, 0.5).pointSizeF(), size / 2);

        // The longest name the bound allows still fits the bitmap bound for every face.
        const auto longest = HandSignature::fromTypedName(QString(100, QLatin1Char('m')), style,
                                                          HandSignature::Ink::blue);
        QVERIFY(longest);
        // A hundred letters are far wider than the display limit, so the width ends exactly at
        // 280.
        QCOMPARE(longest->width, 280.0);

        const auto signature = HandSignature::fromTypedName(QStringLiteral("Grace Hopper"), style,
                                                            HandSignature::Ink::blue);
        QVERIFY(signature);
        const QImage image = decoded(*signature);
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(HandSignature::displaySize(image.size()),
                 QSizeF(signature->width, signature->height));
        // Trimmed: the ink comes within the padding of every edge.
        QVERIFY(trimmedToInk(image, 0)->size().width() >= image.width() - 16);
        // Trimming again with no padding takes off at most the 8 pixels that were added on either
        // side, hence 16.
        QVERIFY(trimmedToInk(image, 0)->size().height() >= image.height() - 16);
        keepForInspection(rawValue(style), signature->png);
    }

    // An unknown face gives the system font at 32 points instead of the requested 60. The scale
    // still applies, so 2 gives 64.
    void missingFontFallsBackToSystemFont()
    {
        const QFont font = signatureFont(QStringLiteral("No Such Script Face"), 60, 1);
        QCOMPARE(font.pointSizeF(), 32.0);
        QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        QCOMPARE(signatureFont(QStringLiteral("No Such Script Face"), 60, 2).pointSizeF(), 64.0);
    }

    void jsonRoundTrip()
    {
        // The length is given because the bytes contain a zero, at which a plain string would end.
        // They are not a real image, so reading JSON must not depend on decoding the PNG.
        const HandSignature signature{QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10), 120, 33};
        const QJsonObject json = signature.toJson();
        QCOMPARE(json.keys(), (QStringList{"height", "png", "width"}));
        // Goes through real JSON text, so the bytes and numbers must survive being written and
        // parsed, not just being held in an object.
        const auto text = QJsonDocument(json).toJson(QJsonDocument::Compact);
        const auto back = HandSignature::fromJson(QJsonDocument::fromJson(text).object());
        QVERIFY(back);
        QCOMPARE(*back, signature);
        // Equal signatures need equal hashes, or a QHash or QSet would not find them again.
        QCOMPARE(qHash(*back), qHash(signature));
        QVERIFY(!(HandSignature{signature.png, 120, 34} == signature));
    }

    void jsonRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no png") << QByteArray(R"({"width":1,"height":2})");
        QTest::newRow("no height") << QByteArray(R"({"png":"","width":1})");
        QTest::newRow("width as text") << QByteArray(R"({"png":"","width":"1","height":2})");
        QTest::newRow("png as number") << QByteArray(R"({"png":5,"width":1,"height":2})");
        // None of these characters belongs to base64. Qt's lenient decoding would skip them and
        // return empty bytes instead of reporting an error.
        QTest::newRow("png not base64") << QByteArray(R"({"png":"*!*","width":1,"height":2})");
        QTest::newRow("not an object") << QByteArray(R"([1,2,3])");
    }
    void jsonRefused()
    {
        QFETCH(QByteArray, json);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        // The array is passed on as a value too, so fromJson itself has to refuse what is not an
        // object.
        const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        QVERIFY(!HandSignature::fromJson(value));
    }

    void rawValues()
    {
        QCOMPARE(rawValue(HandSignature::Ink::blue), QStringLiteral("blue"));
        QCOMPARE(inkFromRawValue(QStringLiteral("black")), HandSignature::Ink::black);
        QVERIFY(!inkFromRawValue(QStringLiteral("red")));
        // Names are matched exactly, including case.
        QVERIFY(!inkFromRawValue(QStringLiteral("Blue")));
        QStringList styles;
        for (auto style : allStyles) {
            styles << rawValue(style);
            QCOMPARE(styleFromRawValue(rawValue(style)), style);
        }
        // Fixes both the spelling of the names and the order of allStyles.
        QCOMPARE(styles, (QStringList{"flowing", "classic", "casual", "brush"}));
        // Compared as 8-bit colours, because QColor keeps finer components that could differ
        // without showing.
        QCOMPARE(inkColor(HandSignature::Ink::blue).rgba(), QColor::fromRgbF(0.12f, 0.25f, 0.66f).rgba());
    }
};

// Fonts need a GUI application object, so the lighter test mains will not do here.
QTEST_MAIN(tst_HandSignature)
#include "tst_HandSignature.moc"
