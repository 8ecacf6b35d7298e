// The compose card (new, reply with quote, forward, a send error) and the hand-signature
// editor (Draw and Type) drawn in both appearances; the images stay in the build tree.
#include "screens/compose/ComposeCard.h"
#include "screens/compose/HandSignatureEditor.h"

#include "app/ModelFixture.h"
#include "app/Screenshot.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Symbols.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

using namespace solvane;
using namespace solvane::test;

namespace {

// Each row builds a small QML window around one overlay, hands it a real AppModel, finds the C++
// object behind the overlay by its type and checks its state before taking the picture. The grab
// comes last, after settled() reports that the opening animation is over, and is kept under the
// row's tag. Palette and Motion are single instances shared by all rows: the palette is set at the
// start of each row, reduced motion once for the whole run. This size is used both for the window
// and for the grab, so the two agree.
const QSize windowSize(1000, 720);

// Wraps one overlay in a Window with the id root. The view text reaches the model and the account
// as root.app and root.account, and both are filled in when the component is created, so the
// property names here must match the keys used there.
QByteArray scene(const QByteArray &view)
{
    return QByteArray("import QtQuick\nimport QtQuick.Window\nimport Solvane.App\nimport Solvane.Design\n"
                      "import Solvane.Compose\nWindow { id: root; property AppModel app; property string account\n"
                      " width: ") + QByteArray::number(windowSize.width()) + "; height: "
           + QByteArray::number(windowSize.height()) + "; visible: true; color: Colors.windowBase\n "
           + view + "\n}\n";
}

// A signature drawn as a person would: three strokes across the canvas.
QList<HandSignature::Stroke> scribble()
{
    QList<HandSignature::Stroke> strokes;
    HandSignature::Stroke wave;
    // Gives 61 points with x running from 60 to 360 in steps of 5. The sine swings y by 30 around
    // 120, and the modulo term adds a slow climb of up to 15.2 that drops back at i = 20, 40 and
    // 60, which puts small jerks in the line.
    for (int i = 0; i <= 60; ++i)
        wave.append(QPointF(60 + 5 * i, 120 - 30 * std::sin(i / 6.0) - (i % 20) * 0.8));
    strokes.append(wave);
    strokes.append({QPointF(120, 70), QPointF(140, 150)});
    // A stroke of one point is a dot.
    strokes.append({QPointF(400, 100)});
    return strokes;
}

// The card fades and scales in as it opens; a grab taken before that has finished shows it
// half transparent over the scrim.
bool settled(QObject *state)
{
    // The state object's parent is the item that is animated. If the parent is not an item the
    // answer is false, so the caller's polling runs out and fails instead of grabbing too early.
    // Comparing with exactly 1 is intended, as 0.99 is still moving.
    auto *card = qobject_cast<QQuickItem *>(state->parent());
    return card && card->opacity() == 1 && card->scale() == 1;
}

} // namespace

class TestComposeShots : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase()
    {
        usePrivateHome(home);
        Symbols::useIconTheme();
        // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, so it
        // is set here and not in the tests.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        Motion::instance()->setReduceMotion(true);
    }
    void card_data();
    void card();
    void editor_data();
    void editor();
};

// Gives five rows for each appearance, ten in all. The row's tag also names the picture, as in
// card-reply-dark, so tags must stay unique or one picture would stand for two rows.
void TestComposeShots::card_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("rendering");
    for (bool dark : {false, true}) {
        for (const char *kind : {"new", "reply", "forward", "error"})
            QTest::addRow("card-%s-%s", kind, dark ? "dark" : "light") << QString::fromLatin1(kind) << dark << false;
        // The drawn copies stand where the live controls were.
        QTest::addRow("card-reply-rendered-%s", dark ? "dark" : "light") << QStringLiteral("reply") << dark << true;
    }
}

void TestComposeShots::card()
{
    QFETCH(QString, kind);
    QFETCH(bool, dark);
    QFETCH(bool, rendering);
    // Set in light rows too, since the palette keeps the value the row before left in it.
    Palette::instance()->setDark(dark);
    ModelFixture f;
    f.preferences->setAddSignature(true);
    Account ann = makeAccount(QStringLiteral("ann@example.org"), Provider::ID::gmail);
    ann.senderName = QStringLiteral("Ann Lee");
    // The account has a signature picture in every row, but only the reply draft asks for it. The
    // showsHandSignature() check below depends on that difference.
    ann.handSignature = HandSignature::fromStrokes(scribble(), HandSignature::Ink::blue, 2.6);
    Account work = makeAccount(QStringLiteral("ann@work.example"), Provider::ID::other);
    f.store->setAccounts({ann, work});

    // The "new" kind matches no branch below and is drawn with just these defaults; the error row
    // replaces all but the account and the body.
    ComposeDraft draft;
    draft.accountID = ann.id;
    draft.body = QStringLiteral("\n\n-- \nAnn Lee\nGardener");
    if (kind == u"reply") {
        draft.kind = ComposeDraft::Kind::reply;
        draft.to = QStringLiteral("Bob Stone <bob@example.org>");
        draft.subject = QStringLiteral("Re: Saturday at the allotment");
        draft.body = QStringLiteral("Count me in.\n\n-- \nAnn Lee\n\nOn 1 March, Bob Stone wrote:\n> Shall we meet at nine?\n> Bring gloves.");
        draft.handSignature = true;
    } else if (kind == u"forward") {
        draft.kind = ComposeDraft::Kind::forward;
        draft.subject = QStringLiteral("Fwd: Seed order");
        draft.showsCopies = true;
        draft.body = QStringLiteral("\n\n-- \nAnn Lee\n\n---------- Forwarded message ----------\nFrom: Shop <orders@shop.example>\nSubject: Seed order\n\nYour order has shipped.");
    } else if (kind == u"error") {
        draft.to = QStringLiteral("refused@example.org");
        draft.subject = QStringLiteral("Minutes");
        // The error is written straight into the draft, so no server is needed to show it. The
        // card has to pick it up from there.
        draft.sendError = QStringLiteral("The server refused refused@example.org: 550 5.1.1 User unknown");
    }
    // The draft is open before the QML exists, so the card finds it as soon as it is created.
    f.model->setCompose(draft);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The rendering flag is pasted in as a QML literal. The URL only gives the inline text a base
    // address and a name for error messages; nothing is loaded from it.
    component.setData(scene(QByteArray("ComposeOverlay { anchors.fill: parent; model: root.app; rendering: ")
                            + (rendering ? "true" : "false") + " }"),
                      QUrl(QStringLiteral("qrc:/shot.qml")));
    // The model is passed in as part of creation and not set afterwards. The root is declared
    // after the fixture and the engine, so it is destroyed first, while both are still alive.
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(f.model.get())}}));
    // A QML error gives a null root, and errorString() then says what was wrong.
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    QVERIFY(window);
    auto *card = root->findChild<ComposeCard *>();
    QVERIFY(card);
    // For the rows without an error both sides are empty, so this also catches an error shown by
    // mistake.
    QCOMPARE(card->errorText(), draft.sendError.value_or(QString()));
    QCOMPARE(card->showsHandSignature(), kind == u"reply");
    QTRY_VERIFY(settled(card));
    QString why;
    // The grab needs a settled card; the state checks above do not.
    QVERIFY2(testing::grabAndKeep(window, windowSize, QTest::currentDataTag(), &why), qPrintable(why));
}

// Two modes in two appearances give four rows, tagged for example editor-Type-dark.
void TestComposeShots::editor_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("dark");
    for (bool dark : {false, true})
        for (const char *mode : {"Draw", "Type"})
            QTest::addRow("editor-%s-%s", mode, dark ? "dark" : "light") << QString::fromLatin1(mode) << dark;
}

void TestComposeShots::editor()
{
    QFETCH(QString, mode);
    QFETCH(bool, dark);
    Palette::instance()->setDark(dark);
    ModelFixture f;
    Account ann = makeAccount(QStringLiteral("ann@example.org"), Provider::ID::gmail);
    ann.senderName = QStringLiteral("Ann Lee");
    f.store->setAccounts({ann});
    // The model is told whose signature is being edited, and the overlay gets the same account as
    // text through root.account.
    f.model->setHandSignatureAccount(ann.id);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(scene("HandSignatureOverlay { anchors.fill: parent; model: root.app; accountID: root.account }"),
                      QUrl(QStringLiteral("qrc:/shot.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("app"), QVariant::fromValue(f.model.get())},
         {QStringLiteral("account"), ann.id.toString(QUuid::WithoutBraces)}}));
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    auto *editor = root->findChild<HandSignatureEditor *>();
    QVERIFY(window && editor);
    // The name is taken from the account's sender name, so the Type rows can be saved without
    // setting one.
    QCOMPARE(editor->name(), QStringLiteral("Ann Lee"));
    editor->setMode(mode);
    if (mode == u"Draw") {
        // The strokes go in as pointer moves on a 512 by 200 canvas. The scribble lies wholly
        // inside it, so no point is held at an edge. Each stroke has to be ended, because one
        // still in progress does not count for canSave().
        for (const HandSignature::Stroke &stroke : scribble()) {
            for (const QPointF &p : stroke)
                editor->dragChanged(p, QSizeF(512, 200));
            editor->dragEnded();
        }
    } else {
        editor->setStyle(QStringLiteral("casual"));
        editor->setInk(QStringLiteral("black"));
    }
    // Drawn or typed, there must be something to save, so the picture shows the editor filled in
    // and not in its blank state.
    QVERIFY(editor->canSave());
    // The X server's pointer starts in the middle of the screen, over the Draw panel's footer:
    // it is moved to the corner so the buttons are drawn at rest, not hovered.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseMove(window, QPoint(1, 1));
    QTRY_VERIFY(settled(editor));
    QString why;
    QVERIFY2(testing::grabAndKeep(window, windowSize, QTest::currentDataTag(), &why), qPrintable(why));
}

QTEST_MAIN(TestComposeShots)
#include "tst_ComposeShots.moc"
