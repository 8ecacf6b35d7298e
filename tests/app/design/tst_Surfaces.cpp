// The passive surfaces on a real window: the frame a scroll area becomes while drawn into an
// image (and the layout behind it), the drawn wallpaper, and the toast layer's capsules as one
// toast replaces another.
#include "app/design/Motion.h"
#include "app/design/OverflowLayout.h"
#include "app/design/RenderWallpaper.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace solvane;
using Proposal = OverflowLayout::Proposal;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// A wrapping text of 90,000 square points that is 600 wide when nothing limits it: it takes
// any width offered and the height it then needs, or any height offered.
QSizeF wrappingText(const Proposal &proposal)
{
    const double width = proposal.width.value_or(600);
    return {width, proposal.height.value_or(90'000 / width)};
}

std::optional<double> none()
{
    return std::nullopt;
}

struct Window {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *root = nullptr;

    bool load(const QByteArray &body, QString *why)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Window\nimport Solvane.Design\n" + body,
                          QUrl(QStringLiteral("qrc:/surfaces.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            *why = component.errorString();
            return false;
        }
        root = window->contentItem();
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
    template<typename T = QQuickItem>
    T *find(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    QRgb pixel(int x, int y) const
    {
        return window->grabWindow().pixel(x, y);
    }
};

} // namespace

class tst_Surfaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

    void overflowLayout_data()
    {
        QTest::addColumn<Qt::Orientation>("axis");
        QTest::addColumn<std::optional<double>>("width");
        QTest::addColumn<std::optional<double>>("height");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("placed");
        QTest::newRow("vertical, nothing offered: the content's own size")
            << Qt::Vertical << none() << none() << QSizeF(600, 150) << QRectF(0, 0, 600, 150);
        QTest::newRow("vertical, a width: the text wraps taller")
            << Qt::Vertical << std::optional(300.0) << none() << QSizeF(300, 300) << QRectF(0, 0, 300, 300);
        QTest::newRow("vertical, both: the frame, the content runs past its bottom")
            << Qt::Vertical << std::optional(300.0) << std::optional(200.0) << QSizeF(300, 200) << QRectF(0, 0, 300, 300);
        QTest::newRow("vertical, more room than content")
            << Qt::Vertical << std::optional(900.0) << std::optional(400.0) << QSizeF(900, 400) << QRectF(0, 0, 900, 100);
        QTest::newRow("horizontal, both: the content keeps its width and takes the height")
            << Qt::Horizontal << std::optional(300.0) << std::optional(200.0) << QSizeF(300, 200) << QRectF(0, 0, 600, 200);
        QTest::newRow("horizontal, a width only: grows to the content's height")
            << Qt::Horizontal << std::optional(300.0) << none() << QSizeF(300, 150) << QRectF(0, 0, 600, 150);
        QTest::newRow("horizontal, nothing offered")
            << Qt::Horizontal << none() << none() << QSizeF(600, 150) << QRectF(0, 0, 600, 150);
    }
    // The size comes from the proposal; the content is placed in bounds of that size.
    void overflowLayout()
    {
        QFETCH(Qt::Orientation, axis);
        QFETCH(std::optional<double>, width);
        QFETCH(std::optional<double>, height);
        QFETCH(QSizeF, size);
        QFETCH(QRectF, placed);
        int others = 0;
        const QList<OverflowLayout::Measure> subviews{wrappingText, [&others](const Proposal &) {
                                                          ++others;
                                                          return QSizeF(50, 50);
                                                      }};
        const QSizeF fitted = OverflowLayout::sizeThatFits(axis, {width, height}, subviews);
        QCOMPARE(fitted, size);
        const auto place = OverflowLayout::placement(axis, QRectF(QPointF(10, 20), fitted), subviews);
        QVERIFY(place);
        QCOMPARE(*place, placed.translated(10, 20));
        QCOMPARE(others, 0);
    }

    void overflowLayoutEmpty()
    {
        for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
            QCOMPARE(OverflowLayout::sizeThatFits(axis, {300.0, 200.0}, {}), QSizeF(0, 0));
            QVERIFY(!OverflowLayout::placement(axis, QRectF(0, 0, 300, 200), {}));
        }
    }

    // Of two sibling views only the first is laid out; the second stays where it was put.
    void overflowLayoutPlacesTheFirstOnly()
    {
        Window w;
        QString why;
        QVERIFY2(w.load(R"(
Window {
    width: 300; height: 200
    OverflowLayout {
        objectName: "layout"
        width: 120; height: 80
        Rectangle { objectName: "first"; x: 15; y: 25; implicitWidth: 40; implicitHeight: 300; color: "red" }
        Rectangle { objectName: "second"; x: 30; y: 40; width: 10; height: 10; color: "blue" }
    }
})", &why), qPrintable(why));
        auto *first = w.find(QStringLiteral("first"));
        auto *second = w.find(QStringLiteral("second"));
        QTRY_COMPARE(first->position(), QPointF(0, 0));
        QCOMPARE(first->size(), QSizeF(120, 300));
        QCOMPARE(second->position(), QPointF(30, 40));
        QCOMPARE(second->size(), QSizeF(10, 10));
        QCOMPARE(w.find(QStringLiteral("layout"))->implicitHeight(), 300.0);
    }

    void wallpaperBlobs()
    {
        const QList<RenderWallpaper::Blob> blobs = RenderWallpaper::blobs(QSizeF(1000, 600));
        QCOMPARE(blobs.size(), 3);
        QCOMPARE(blobs.at(0).centre, QPointF(120, 600));
        QCOMPARE(blobs.at(0).radius, 550.0);
        QCOMPARE(blobs.at(0).color, QColor(0xE2, 0x77, 0x4A));
        QCOMPARE(blobs.at(1).centre, QPointF(950, 48));
        QCOMPARE(blobs.at(1).radius, 480.0);
        QCOMPARE(blobs.at(1).color, QColor(0x7D, 0x55, 0xD8));
        QCOMPARE(blobs.at(2).centre, QPointF(480, -30));
        QCOMPARE(blobs.at(2).radius, 420.0);
        QCOMPARE(blobs.at(2).color, QColor(0x2F, 0x6A, 0xD6));
    }

    // Drawn: the plain fill where no blob reaches, a blob's colour near its centre and the
    // fill again just past its edge.
    void wallpaperDrawn()
    {
        RenderWallpaper wallpaper;
        wallpaper.setSize(QSizeF(1000, 600));
        QImage image(1000, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            wallpaper.paint(&painter);
        }
        QCOMPARE(image.pixelColor(10, 10), RenderWallpaper::base());
        // 2 points from the first blob's centre: 90 % orange over the fill.
        const QColor nearCentre = image.pixelColor(120, 598);
        QVERIFY2(nearCentre.red() > 0xC0 && nearCentre.blue() < 0x60, qPrintable(nearCentre.name()));
        // 552 points from the first blob's centre, just past its edge, and out of the others' reach.
        QCOMPARE(image.pixelColor(5, 60), RenderWallpaper::base());
    }

    // Drawn into an image, a vertical scroll area shows the top of its content, cut off at its
    // edge; live, the same content scrolls.
    void adaptiveScrollVertical()
    {
        Window w;
        QString why;
        QVERIFY2(w.load(R"(
Window {
    width: 300; height: 300
    color: "white"
    AdaptiveScroll {
        id: scroll
        objectName: "scroll"
        width: 200; height: 120
        rendering: true
        Column {
            objectName: "content"
            width: scroll.availableWidth
            Repeater {
                model: ["#ff0000", "#00ff00", "#0000ff", "#ffff00", "#00ffff"]
                Rectangle { required property string modelData; width: parent.width; height: 50; color: modelData }
            }
        }
    }
})", &why), qPrintable(why));
        auto *scroll = w.find(QStringLiteral("scroll"));
        auto *content = w.find(QStringLiteral("content"));
        QTRY_COMPARE(content->height(), 250.0);
        QCOMPARE(content->width(), 200.0);
        QCOMPARE(content->mapToItem(scroll, QPointF(0, 0)), QPointF(0, 0));
        QCOMPARE(scroll->height(), 120.0);
        QCOMPARE(w.pixel(10, 10), qRgb(255, 0, 0));
        QCOMPARE(w.pixel(10, 110), qRgb(0, 0, 255));
        // The fourth row would start at 150: past the frame, nothing of it shows.
        QCOMPARE(w.pixel(10, 160), qRgb(255, 255, 255));

        scroll->setProperty("rendering", false);
        auto *flickable = scroll->property("flickable").value<QQuickItem *>();
        QVERIFY(flickable);
        QTRY_COMPARE(flickable->property("contentHeight").toDouble(), 250.0);
        flickable->setProperty("contentY", 100);
        QTRY_COMPARE(w.pixel(10, 10), qRgb(0, 0, 255));
        QCOMPARE(w.pixel(10, 160), qRgb(255, 255, 255));
    }

    // Along the horizontal axis the frame takes the content's height; the content keeps its
    // width and is cut off at the trailing edge.
    void adaptiveScrollHorizontalGrows()
    {
        Window w;
        QString why;
        QVERIFY2(w.load(R"(
Window {
    width: 300; height: 200
    color: "white"
    AdaptiveScroll {
        objectName: "scroll"
        width: 100
        horizontal: true
        rendering: true
        Row {
            objectName: "content"
            Repeater {
                model: ["#ff0000", "#00ff00", "#0000ff"]
                Rectangle { required property string modelData; width: 80; height: 40; color: modelData }
            }
        }
    }
})", &why), qPrintable(why));
        auto *scroll = w.find(QStringLiteral("scroll"));
        auto *content = w.find(QStringLiteral("content"));
        QTRY_COMPARE(scroll->height(), 40.0);
        QCOMPARE(content->size(), QSizeF(240, 40));
        QCOMPARE(w.pixel(90, 20), qRgb(0, 255, 0));
        QCOMPARE(w.pixel(110, 20), qRgb(255, 255, 255));
    }

    // A new toast while one shows: the old capsule sinks and fades while the new one rises,
    // both on screen together, until only the new one is left, at rest.
    void toastReplaced()
    {
        Motion::instance()->setReduceMotion(false);
        Window w;
        QString why;
        QVERIFY2(w.load(R"(
Window {
    width: 600; height: 300
    ToastView { objectName: "layer"; anchors.fill: parent; toastId: "a"; message: "Archived" }
})", &why), qPrintable(why));
        auto *layer = w.find(QStringLiteral("layer"));
        const auto capsules = [layer] { return layer->findChildren<QQuickItem *>(QStringLiteral("toastCapsule")); };
        QTRY_COMPARE(capsules().size(), 1);
        QQuickItem *old = capsules().first();
        QTRY_VERIFY(old->property("resting").toBool());
        const double rest = 300 - 38 - 22;
        QCOMPARE(old->y(), rest);

        layer->setProperty("message", QStringLiteral("Moved to Trash"));
        layer->setProperty("toastId", QStringLiteral("b"));
        QTRY_COMPARE(capsules().size(), 2);
        QPointer<QQuickItem> leaving = old;
        QQuickItem *coming = capsules().at(0) == old ? capsules().at(1) : capsules().at(0);
        QCOMPARE(coming->property("message").toString(), QStringLiteral("Moved to Trash"));
        bool bothMoving = false;
        double lowestOld = rest;
        // Sampled on the main thread each time the animations have stepped.
        QMetaObject::Connection frames = connect(w.window.get(), &QQuickWindow::afterAnimating, coming, [&] {
            if (!leaving)
                return;
            lowestOld = std::max(lowestOld, leaving->y());
            const double oldOpacity = leaving->opacity();
            const double newOpacity = coming->opacity();
            if (oldOpacity > 0 && oldOpacity < 1 && newOpacity > 0 && newOpacity < 1
                && leaving->y() > rest && coming->y() > rest)
                bothMoving = true;
        });
        QTRY_VERIFY(!leaving);
        disconnect(frames);
        QVERIFY(bothMoving);
        QVERIFY(lowestOld > rest + 30);
        QTRY_VERIFY(coming->property("resting").toBool());
        QCOMPARE(coming->y(), rest);
        QCOMPARE(capsules().size(), 1);

        // A capsule at rest keeps to the bottom edge at once when the window changes height.
        w.window->setHeight(400);
        QTRY_COMPARE(layer->height(), 400.0);
        QCOMPARE(coming->y(), 400.0 - 38 - 22);
        QVERIFY(coming->property("resting").toBool());
        Motion::instance()->setReduceMotion(true);
    }
};

QTEST_MAIN(tst_Surfaces)
#include "tst_Surfaces.moc"
