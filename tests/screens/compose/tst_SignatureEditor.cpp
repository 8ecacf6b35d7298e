// The hand-signature editor: what may be saved, how pointer moves become strokes, what saving
// stores, and that the canvas draws exactly what the stored image holds.
#include "screens/compose/HandSignatureEditor.h"
#include "screens/compose/SignatureCanvas.h"

#include "app/ModelFixture.h"

#include <QColorSpace>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace solvane;
using namespace solvane::test;

using Points = QList<QPointF>;
using Strokes = QList<Points>;

namespace {

// Drives HandSignatureEditor directly, without a window or QML: dragChanged() stands for a pointer
// move and dragEnded() for its release. Points gather in current(), move to strokes() when the
// stroke ends, and save() turns the drawing or the typed name into a picture in the account.
// EditorFixture prepares what that needs, in order: an account in the store, the model told whose
// signature is edited, and an editor bound to both. Results are read back from the editor, the
// model and the store. The last test compares what the canvas paints with the rendered picture,
// pixel by pixel.
struct EditorFixture {
    ModelFixture f;
    Account account = makeAccount(QStringLiteral("ann@example.org"), Provider::ID::other);
    // Declared after the model fixture, so it is destroyed first and its model outlives it.
    HandSignatureEditor editor;

    explicit EditorFixture(const QString &senderName = QStringLiteral("Ann Lee"))
    {
        // Set before the account goes to the store, which gets a copy. The editor then takes its
        // starting name from there.
        account.senderName = senderName;
        f.store->setAccounts({account});
        f.model->setHandSignatureAccount(account.id);
        editor.setModel(f.model.get());
        editor.setAccountID(account.id.toString());
    }
    // Read from the store and not from the account member, which stays as it was built and never
    // sees a saved signature.
    std::optional<HandSignature> stored() const { return f.store->accounts().first().handSignature; }

    // Ends each stroke it draws. A test that needs an unfinished stroke calls dragChanged()
    // itself. An empty list leaves the editor untouched.
    void draw(const Strokes &strokes, QSizeF canvas = QSizeF(512, 200))
    {
        for (const Points &stroke : strokes) {
            for (const QPointF &p : stroke)
                editor.dragChanged(p, canvas);
            editor.dragEnded();
        }
    }
};

} // namespace

class TestSignatureEditor : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase() { usePrivateHome(home); }
    void startsBlank();
    void canSave_data();
    void canSave();
    void pointerMoves_data();
    void pointerMoves();
    void save_data();
    void save();
    void cancelStoresNothing();
    void stylesPreviewAtSixTenths();
    void canvasDrawsTheStoredImage_data();
    void canvasDrawsTheStoredImage();
};

void TestSignatureEditor::startsBlank()
{
    EditorFixture e;
    QCOMPARE(e.editor.mode(), QStringLiteral("Draw"));
    QCOMPARE(e.editor.ink(), QStringLiteral("blue"));
    QCOMPARE(e.editor.style(), QStringLiteral("flowing"));
    QVERIFY(e.editor.isEmpty());
    QCOMPARE(e.editor.name(), QStringLiteral("Ann Lee"));
    QCOMPARE(e.editor.subtitle(),
             QStringLiteral("Goes under messages from ") + e.f.store->displayName(e.account)
                 + QStringLiteral(" as a small picture, inside the email itself."));

    // The braces matter: with round brackets this line would declare a function and not an object.
    EditorFixture unnamed{QString()};
    QCOMPARE(unnamed.editor.name(), QString());
    // The placeholder is only for show: the name itself stays empty, so it cannot be saved by
    // accident.
    QCOMPARE(unnamed.editor.chipText(), QStringLiteral("Your Name"));
}

void TestSignatureEditor::canSave_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Strokes>("strokes");
    QTest::addColumn<Points>("unfinished");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("canSave");
    QTest::addColumn<QString>("chipText");
    const Strokes none;
    // A single point that was pressed and released, which counts as a stroke.
    const Strokes tap{{QPointF(10, 10)}};
    QTest::newRow("draw: nothing") << "Draw" << none << Points{} << "Ann" << false << "Ann";
    // canSave() asks only whether there is a finished stroke, not whether it leaves any ink. The
    // same tap is refused later by save(), as the rows of save_data() show.
    QTest::newRow("draw: a tap") << "Draw" << tap << Points{} << "" << true << "Your Name";
    // Two points are on the canvas, but the pointer was never released, so there is nothing to
    // save yet.
    QTest::newRow("draw: only an unfinished stroke") << "Draw" << none << Points{QPointF(1, 1), QPointF(40, 9)}
                                                      << "Ann" << false << "Ann";
    QTest::newRow("type: name") << "Type" << none << Points{} << "Ann" << true << "Ann";
    // There is a finished tap as well, so this row also shows that a drawing does not count in
    // Type mode.
    QTest::newRow("type: spaces and tabs") << "Type" << tap << Points{} << " \t " << false << "Your Name";
    QTest::newRow("type: a letter among spaces") << "Type" << none << Points{} << "  a " << true << "  a ";
    // Only spaces and tabs make a name blank here. A line break passes canSave() and is left to
    // save(), which finds nothing to draw.
    QTest::newRow("type: a line break is not blank") << "Type" << none << Points{} << "\n" << true << "\n";
}

void TestSignatureEditor::canSave()
{
    QFETCH(QString, mode);
    QFETCH(Strokes, strokes);
    QFETCH(Points, unfinished);
    QFETCH(QString, name);
    QFETCH(bool, canSave);
    QFETCH(QString, chipText);
    EditorFixture e;
    e.draw(strokes);
    // No dragEnded() follows, so these points stay in current().
    for (const QPointF &p : unfinished)
        e.editor.dragChanged(p, QSizeF(512, 200));
    e.editor.setName(name);
    e.editor.setMode(mode);
    QCOMPARE(e.editor.canSave(), canSave);
    QCOMPARE(e.editor.chipText(), chipText);
    // Switching modes keeps both the drawing and the name.
    e.editor.setMode(mode == QLatin1String("Draw") ? QStringLiteral("Type") : QStringLiteral("Draw"));
    // Goes to the other mode and back, so a switch that cleared either input would show in the two
    // checks below.
    e.editor.setMode(mode);
    QCOMPARE(e.editor.strokes(), strokes);
    QCOMPARE(e.editor.name(), name);
}

void TestSignatureEditor::pointerMoves_data()
{
    QTest::addColumn<Points>("moves");
    QTest::addColumn<Points>("taken");
    QTest::newRow("first point always taken") << Points{QPointF(5, 5)} << Points{QPointF(5, 5)};
    // Both moves are measured from (5, 5): the first is about 0.92 away and the second 0.9, so
    // neither is taken.
    QTest::newRow("under 1 point dropped")
        << Points{QPointF(5, 5), QPointF(5.6, 5.7), QPointF(5.9, 5)} << Points{QPointF(5, 5)};
    QTest::newRow("exactly 1 point taken")
        << Points{QPointF(5, 5), QPointF(6, 5), QPointF(6, 6)} << Points{QPointF(5, 5), QPointF(6, 5), QPointF(6, 6)};
    // The last move is only 0.6 from the move before it, but that one was dropped. From (0, 0) it
    // is 1.2 away and is taken, so slow drags still add points.
    QTest::newRow("measured from the last taken point")
        << Points{QPointF(0, 0), QPointF(0.6, 0), QPointF(1.2, 0)} << Points{QPointF(0, 0), QPointF(1.2, 0)};
    // Each coordinate is held on its own: (900, -300) becomes (512, 0) and (-50, 450) becomes (0,
    // 200).
    QTest::newRow("leaving the canvas is held at its edges")
        << Points{QPointF(500, 100), QPointF(900, -300), QPointF(-50, 450)}
        << Points{QPointF(500, 100), QPointF(512, 0), QPointF(0, 200)};
    // Points are held at the edge first and measured afterwards. (600, 10) becomes (512, 10), 0.5
    // from the first point, and (700, 10.5) becomes (512, 10.5), about 0.71 away. Measured before
    // that, both would be far enough to be taken.
    QTest::newRow("edge points closer than 1 point collapse")
        << Points{QPointF(511.5, 10), QPointF(600, 10), QPointF(700, 10.5)} << Points{QPointF(511.5, 10)};
    // The bad point is dropped even as the first of a stroke. If it were kept, each later distance
    // would be measured from it and would not be a number either.
    QTest::newRow("not a number is ignored")
        << Points{QPointF(qQNaN(), 4), QPointF(3, 4)} << Points{QPointF(3, 4)};
}

void TestSignatureEditor::pointerMoves()
{
    QFETCH(Points, moves);
    QFETCH(Points, taken);
    EditorFixture e;
    for (const QPointF &p : moves)
        e.editor.dragChanged(p, QSizeF(512, 200));
    QCOMPARE(e.editor.current(), taken);
    // A stroke in progress already makes the editor non-empty, although it cannot be saved until
    // it ends.
    QVERIFY(!e.editor.isEmpty());
    e.editor.dragEnded();
    QCOMPARE(e.editor.current(), Points{});
    QCOMPARE(e.editor.strokes(), Strokes{taken});
    e.editor.dragEnded(); // an end without a stroke adds nothing
    QCOMPARE(e.editor.strokes().size(), 1);
    e.editor.clear();
    QVERIFY(e.editor.isEmpty());
    QVERIFY(!e.editor.canClear());
}

void TestSignatureEditor::save_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Strokes>("strokes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");
    QTest::newRow("drawn") << "Draw" << Strokes{{QPointF(20, 120), QPointF(60, 90), QPointF(110, 130)}} << "" << true;
    // The same kind of input that canSave() accepts, so save() has to handle a picture with
    // nothing in it and report failure.
    QTest::newRow("a tap renders nothing") << "Draw" << Strokes{{QPointF(20, 120)}} << "" << false;
    // The name speaks of the size, not the count: there are two points, 5 apart across and 3 down.
    QTest::newRow("a 5-point scribble renders nothing")
        << "Draw" << Strokes{{QPointF(20, 120), QPointF(25, 123)}} << "" << false;
    QTest::newRow("typed") << "Type" << Strokes{} << "Ann Lee" << true;
    QTest::newRow("typed spaces") << "Type" << Strokes{} << "   " << false;
    QTest::newRow("typed line breaks render nothing") << "Type" << Strokes{} << "\n\n" << false;
}

void TestSignatureEditor::save()
{
    QFETCH(QString, mode);
    QFETCH(Strokes, strokes);
    QFETCH(QString, name);
    QFETCH(bool, saved);
    EditorFixture e;
    e.editor.setInk(QStringLiteral("black"));
    e.draw(strokes);
    e.editor.setName(name);
    e.editor.setMode(mode);
    QCOMPARE(e.editor.save(), saved);
    QCOMPARE(e.stored().has_value(), saved);
    // A failed save leaves the editor open with its account still set, so the user can go on; only
    // a successful one closes it.
    QCOMPARE(e.f.model->handSignatureAccount().has_value(), !saved);
    QCOMPARE(e.f.model->hasToast(), saved);
    if (!saved)
        return;
    QCOMPARE(e.f.model->toast()->message, QStringLiteral("Handwritten signature saved"));
    const QImage image = QImage::fromData(e.stored()->png, "PNG");
    QVERIFY(!image.isNull());
    // The stored width and height are the size to show the picture at, worked out from its pixel
    // size, and must agree with the PNG.
    QCOMPARE(HandSignature::displaySize(image.size()), QSizeF(e.stored()->width, e.stored()->height));
    // The toast goes after 2.4 s of the model's clock.
    e.f.clock->advance(std::chrono::milliseconds(2399));
    QVERIFY(e.f.model->hasToast());
    e.f.clock->advance(std::chrono::milliseconds(1));
    QVERIFY(!e.f.model->hasToast());
}

void TestSignatureEditor::cancelStoresNothing()
{
    EditorFixture e;
    e.draw({{QPointF(20, 120), QPointF(60, 90), QPointF(110, 130)}});
    // The drawing could have been saved, so an empty store afterwards is due to cancel() and not
    // to a lack of ink.
    e.editor.cancel();
    QVERIFY(!e.f.model->handSignatureAccount());
    QVERIFY(!e.stored());
}

// The 2×2 grid shows each style in the face a typed signature is stored in, at 0.6 of its size.
void TestSignatureEditor::stylesPreviewAtSixTenths()
{
    const QVariantList styles = HandSignatureEditor::styles();
    // Divided by 0.6 these give the full sizes 60, 42, 34 and 44. The order counts too, since the
    // chips are compared by position.
    const QList<std::pair<HandSignature::Style, double>> expected{{HandSignature::Style::flowing, 36},
                                                                  {HandSignature::Style::classic, 25.2},
                                                                  {HandSignature::Style::casual, 20.4},
                                                                  {HandSignature::Style::brush, 26.4}};
    // Checked first so that at(i) below stays within the expected list.
    QCOMPARE(styles.size(), expected.size());
    for (qsizetype i = 0; i < styles.size(); ++i) {
        const QVariantMap chip = styles.at(i).toMap();
        const auto [style, size] = expected.at(i);
        QCOMPARE(chip.value(QStringLiteral("style")).toString(), rawValue(style));
        // Only the family is compared, so the size passed to signatureFont() does not matter here.
        QCOMPARE(chip.value(QStringLiteral("family")).toString(), signatureFont(style, 1).family());
        QCOMPARE(chip.value(QStringLiteral("pointSize")).toDouble(), size);
    }
}

void TestSignatureEditor::canvasDrawsTheStoredImage_data()
{
    QTest::addColumn<QString>("ink");
    QTest::addColumn<Strokes>("strokes");
    QTest::addColumn<Points>("unfinished");
    QTest::newRow("two-point line and a dot, blue")
        << "blue" << Strokes{{QPointF(30.5, 100), QPointF(140.25, 60.75)}, {QPointF(80, 140)}} << Points{};
    QTest::newRow("curve, black")
        << "black" << Strokes{{QPointF(20, 120), QPointF(50, 80), QPointF(90, 130), QPointF(160, 70), QPointF(200, 110)}}
        << Points{};
    // The last stroke is never ended, so both the canvas and drawing() have to include current().
    QTest::newRow("the stroke in progress is drawn too")
        << "blue" << Strokes{{QPointF(20, 120), QPointF(60, 90)}} << Points{QPointF(100, 100), QPointF(140, 150), QPointF(170, 95)};
}

// Makes the same drawing twice, once through HandSignature::fromStrokes() and once through the
// canvas's paint(), and requires identical pixels. A change to how lines are drawn in one of them
// has to be made in the other too.
void TestSignatureEditor::canvasDrawsTheStoredImage()
{
    QFETCH(QString, ink);
    QFETCH(Strokes, strokes);
    QFETCH(Points, unfinished);
    EditorFixture e;
    e.editor.setInk(ink);
    e.draw(strokes);
    for (const QPointF &p : unfinished)
        e.editor.dragChanged(p, QSizeF(512, 200));
    SignatureCanvas canvas;
    canvas.setEditor(&e.editor);

    const std::optional<HandSignature> stored =
        HandSignature::fromStrokes(e.editor.drawing(), e.editor.inkValue(), HandSignatureEditor::lineWidth);
    QVERIFY(stored);
    // Both pictures are brought to one pixel format, so the comparison is about colour and not
    // about layout in memory.
    const QImage expected = QImage::fromData(stored->png, "PNG").convertToFormat(QImage::Format_RGBA8888_Premultiplied);

    // The canvas painted at the stored image's two pixels per point, its strokes placed where
    // the renderer places them, then cropped to the ink the same way.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    // Finds the box around all points, the unfinished stroke included. The limits start far
    // outside any canvas, so the first point replaces all four.
    for (const Points &stroke : e.editor.drawing())
        for (const QPointF &p : stroke) {
            minX = std::min(minX, p.x()); maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y()); maxY = std::max(maxY, p.y());
        }
    const double lw = HandSignatureEditor::lineWidth;
    // Leaves a margin of two line widths on each side, four in all, and doubles the result for two
    // pixels per point. In the first row x runs from 30.5 to 140.25, so the width is 2 * (109.75 +
    // 4 * lw), rounded up to whole pixels.
    QImage drawn(int(std::ceil(2 * (maxX - minX + 4 * lw))), int(std::ceil(2 * (maxY - minY + 4 * lw))),
                 QImage::Format_RGBA8888_Premultiplied);
    // A new QImage holds undefined pixels, and leftovers would be taken for ink when the picture
    // is cropped.
    drawn.fill(Qt::transparent);
    drawn.setColorSpace(QColorSpace::SRgb);
    {
        QPainter painter(&drawn);
        painter.scale(2, 2);
        // Moves the leftmost and topmost points to two line widths from the edges. The scale is
        // set first, so this shift is in points and not in pixels.
        painter.translate(2 * lw - minX, 2 * lw - minY);
        // The painter ends with this block, before the picture is read.
        canvas.paint(&painter);
    }
    const std::optional<QImage> cropped = trimmedToInk(drawn, HandSignature::trimPadding);
    QVERIFY(cropped);
    // The sizes are compared first, because a difference there says more than two unequal pictures
    // would.
    QCOMPARE(cropped->size(), expected.size());
    QCOMPARE(cropped->convertToFormat(QImage::Format_RGBA8888_Premultiplied), expected);
}

QTEST_MAIN(TestSignatureEditor)
#include "tst_SignatureEditor.moc"
