// Keys and the pointer on the compose card and the hand-signature editor above it, in a real
// window: Escape discards the draft, or closes only the editor while it is open; a click on the
// editor's backdrop cancels it, one on the card's does nothing; the canvas shows a crosshair.
#include "screens/compose/ComposeCard.h"
#include "screens/compose/HandSignatureEditor.h"
#include "screens/compose/SignatureCanvas.h"

#include "app/ModelFixture.h"
#include "app/design/Motion.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

using namespace solvane;
using namespace solvane::test;

namespace {

// Laid as the main window lays them: the editor's overlay above the card's, each made only
// while the model asks for it.
const QByteArray scene = R"(
import QtQuick
import QtQuick.Window
import Solvane.App
import Solvane.Compose
Window {
    id: root
    property AppModel app
    width: 1000; height: 720; visible: true
    Loader {
        anchors.fill: parent
        active: root.app.composing
        sourceComponent: Component { ComposeOverlay { model: root.app } }
    }
    Loader {
        anchors.fill: parent
        active: root.app.handSignatureAccount.length > 0
        sourceComponent: Component { HandSignatureOverlay { model: root.app; accountID: root.app.handSignatureAccount } }
    }
}
)";

// Returns null while no such object exists below the window. The tests use this to tell whether a
// Loader has made its overlay yet, or has already removed it.
template<typename T>
T *findIn(QQuickWindow *window)
{
    return window->findChild<T *>();
}

} // namespace

// Each test starts with a new window whose card is open on ann's draft. It sends real key and
// mouse events to that window and reads the result from the model: composing() for the card,
// editing() for the editor above it. The Loaders follow the model, so the items may appear or go a
// little after the state changes, and checks on them have to wait with QTRY macros.
class TestComposeInput : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Declared before engine and root, so that even without cleanup() the window would be
    // destroyed first, then the engine, then the model they use.
    std::unique_ptr<ModelFixture> f;
    Account ann;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> root;

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(root.get()); }
    bool composing() const { return f->model->composing(); }
    bool editing() const { return f->model->handSignatureAccount().has_value(); }
    // Setting the account only asks for the editor. The wait for its canvas keeps the next event
    // from arriving while the card is still on top.
    void openEditor()
    {
        f->model->setHandSignatureAccount(ann.id);
        QTRY_VERIFY(findIn<SignatureCanvas>(window()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        usePrivateHome(home);
        // Qt Quick Controls needs its style chosen before any QML that imports it is loaded, so
        // this is done once, ahead of the first init().
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        Motion::instance()->setReduceMotion(true);
    }
    void init()
    {
        f = std::make_unique<ModelFixture>();
        ann = makeAccount(QStringLiteral("ann@example.org"), Provider::ID::other);
        ann.senderName = QStringLiteral("Ann Lee");
        f->store->setAccounts({ann});
        ComposeDraft draft;
        draft.accountID = ann.id;
        draft.to = QStringLiteral("bob@example.org");
        draft.subject = QStringLiteral("Kept while the editor is open");
        // Set before the window is made, so the card's Loader is active from the start.
        f->model->setCompose(draft);

        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine.get());
        component.setData(scene, QUrl(QStringLiteral("qrc:/input.qml")));
        // The model goes in as an initial property because the Loader bindings read
        // root.app.composing while the window is being created. Assigned afterwards, app would
        // still be null when they first ran.
        root.reset(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(f->model.get())}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        QVERIFY(window());
        // A key press reaches the focused item only in an active window, so the Escape tests
        // depend on this wait.
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTRY_VERIFY(findIn<ComposeCard>(window()));
    }
    void cleanup()
    {
        // The window goes first because its bindings read the model, then the engine that made it,
        // and the fixture that owns the model last.
        root.reset();
        engine.reset();
        f.reset();
    }

    void escapeDiscardsTheDraft()
    {
        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(!composing());
    }

    void escapeClosesOnlyTheEditorAbove()
    {
        openEditor();
        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(!editing());
        QVERIFY(composing());
        QCOMPARE(f->model->compose()->subject, QStringLiteral("Kept while the editor is open"));
        // With the editor gone the card has Escape again.
        QTRY_VERIFY(!findIn<SignatureCanvas>(window()));
        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(!composing());
    }

    void backdropClicks()
    {
        // The card's backdrop swallows the click; the draft stays.
        const QPoint corner(8, 8);
        QTest::mouseClick(window(), Qt::LeftButton, {}, corner);
        QVERIFY(composing());

        openEditor();
        // Makes a one-point stroke at (40, 100) on a 512 by 200 canvas, so the editor has
        // something to lose. The last check shows that cancelling stored none of it.
        findIn<HandSignatureEditor>(window())->dragChanged(QPointF(40, 100), QSizeF(512, 200));
        findIn<HandSignatureEditor>(window())->dragEnded();
        QTest::mouseClick(window(), Qt::LeftButton, {}, corner);
        QVERIFY(!editing());
        QVERIFY(composing());
        QVERIFY(!f->store->accounts().first().handSignature);
    }

    void crosshairOverTheCanvas()
    {
        openEditor();
        SignatureCanvas *canvas = findIn<SignatureCanvas>(window());
        // The editor object is not the visible part here: its QObject parent is the item whose
        // opacity and scale are watched.
        auto *card = qobject_cast<QQuickItem *>(findIn<HandSignatureEditor>(window())->parent());
        QVERIFY(card);
        // mapToScene() uses the scale of the moment, so points taken while the card is still
        // growing would be off once it has settled.
        QTRY_VERIFY(card->opacity() == 1 && card->scale() == 1);
        const QPoint inside = canvas->mapToScene(QPointF(canvas->width() / 2, canvas->height() / 2)).toPoint();
        // The point is 30 above the canvas's top edge in the same column, so moving between the
        // two points crosses that edge.
        const QPoint above = canvas->mapToScene(QPointF(canvas->width() / 2, -30)).toPoint();
        // Starting outside makes the next move a true entry into the canvas. The last move checks
        // that the crosshair goes away again.
        QTest::mouseMove(window(), above);
        QTRY_VERIFY(window()->cursor().shape() != Qt::CrossCursor);
        QTest::mouseMove(window(), inside);
        QTRY_COMPARE(window()->cursor().shape(), Qt::CrossCursor);
        QTest::mouseMove(window(), above);
        QTRY_VERIFY(window()->cursor().shape() != Qt::CrossCursor);
    }
};

QTEST_MAIN(TestComposeInput)
#include "tst_ComposeInput.moc"
