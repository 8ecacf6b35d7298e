// The onboarding's screens on their sky, drawn at rest into images as the window would show
// them at its minimum size; each image is checked for the stage and the white headings, buttons and cards on it.
#include "HTTPSPeer.h"
#include "SetupTestSupport.h"
#include "app/AppModel.h"
#include "app/design/Appearance.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/PillButtonStyle.h"
#include "app/design/Symbols.h"
#include "model/Preferences.h"
#include "screens/setup/AccountForm.h"
#include "screens/setup/AddAccountPage.h"
#include "store/MailStore.h"

#include <QDir>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// The window's stand-in for the behind-window blur in each appearance, around the stage.
QByteArray scene(const QByteArray &screen, bool dark)
{
    // The margin of 8 leaves a rim of window colour around the stage, which screens() samples. The
    // size and both colours are repeated there, so change them together.
    return QByteArray("import QtQuick\nimport QtQuick.Window\nimport Solvane.Setup\n"
                      "Window { width: 1060; height: 620; visible: true; color: \"")
           + (dark ? "#1c1c20" : "#e9ebef")
           + "\"\n SkyStage { anchors.fill: parent; anchors.margins: 8; rendering: true\n  "
           + screen + " { anchors.fill: parent; rendering: true }\n }\n}\n";
}

// Share of pixels close to white: the headings, buttons and cards.
double whiteShare(const QImage &image)
{
    // Looks at every second pixel in both directions, a quarter of the picture. Each comparison
    // adds 0 or 1 to the count.
    qint64 white = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            white += c.red() > 245 && c.green() > 245 && c.blue() > 245;
        }
    // At 1060 by 620 that is 530 * 310 = 164300 samples, so a share of 0.12 needs at least 19716
    // white ones.
    return double(white) / ((image.width() / 2) * (image.height() / 2));
}


// Passing false asks for the attached object without creating it, so items that never had one are
// passed over and the search changes nothing. The walk goes on inside an area it has found, so a
// light item nested in another counts as well.
void collectLightAreas(QQuickItem *item, QList<QQuickItem *> &areas)
{
    const auto *appearance = qobject_cast<solvane::Appearance *>(
        qmlAttachedPropertiesObject<solvane::Appearance>(item, false));
    if (appearance && appearance->light())
        areas << item;
    for (QQuickItem *child : item->childItems())
        collectLightAreas(child, areas);
}

// Every area that keeps the light look, as drawn: white with dark ink on it, in either
// appearance of the window. Answers how many there are, or -1 after a failed check.
int checkLightAreas(QQuickWindow *window, const QImage &image)
{
    // The count and the failure share one return value: a caller comparing it with the expected
    // number fails both on a missing area and on the -1 of a badly drawn one.
    QList<QQuickItem *> areas;
    collectLightAreas(window->contentItem(), areas);
    for (QQuickItem *area : std::as_const(areas)) {
        // Inside the rounded corners, where only the card and its content are.
        const QRectF box = area->mapRectToScene(QRectF(0, 0, area->width(), area->height())).adjusted(26, 26, -26, -26);
        // Turns scene units into image pixels. An area of 400 by 300 at (100, 100) shrinks to 348
        // by 248 at (126, 126); at a pixel ratio of 2 that is 696 by 496 pixels from (252, 252).
        const QRect pixels = QRectF(box.topLeft() * image.devicePixelRatio(), box.size() * image.devicePixelRatio()).toRect();
        qint64 sum = 0, count = 0;
        int darkest = 255;
        // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in both
        // loops.
        for (int y = pixels.top(); y <= pixels.bottom(); y += 2)
            for (int x = pixels.left(); x <= pixels.right(); x += 2) {
                const int grey = qGray(image.pixel(x, y));
                sum += grey;
                ++count;
                darkest = std::min(darkest, grey);
            }
        // Both bounds are needed. The mean of 215 rejects a dark card, and the darkest value
        // rejects a blank one: pure white has a fine mean of 255, but its darkest pixel is 255
        // too, far above 90. An area too small to leave anything inside its corners has a count of
        // 0 and fails as well.
        if (count == 0 || sum / count < 215 || darkest > 90) {
            qWarning("a light area at %d,%d draws mean grey %lld, darkest %d", pixels.x(), pixels.y(),
                     count ? sum / count : 0, darkest);
            return -1;
        }
    }
    return int(areas.size());
}

// A window of the given size showing one view of the module with the window's model.
QByteArray pageScene(const QByteArray &view, QSize size)
{
    // The views passed in reach the model as root.app. Tests hand it over with
    // createWithInitialProperties(), which sets it before creation completes, so
    // Component.onCompleted handlers already find it.
    return QByteArray("import QtQuick\nimport QtQuick.Window\nimport Solvane.App\nimport Solvane.Design\n"
                      "import Solvane.Setup\nWindow { id: root; property AppModel app; width: ")
           + QByteArray::number(size.width()) + "; height: " + QByteArray::number(size.height())
           + "; visible: true; color: Colors.windowBase\n " + view + "\n}\n";
}

// Walks the visual tree, a parent before its children, and keeps hidden and disabled items.
// Callers that care about those have to sort them out themselves.
void collectItems(QQuickItem *item, QList<QQuickItem *> &items)
{
    items << item;
    for (QQuickItem *child : item->childItems())
        collectItems(child, items);
}

// The form states under the window's items, each with the item that holds it.
QList<QPair<QQuickItem *, solvane::AccountForm *>> formsIn(QQuickWindow *window)
{
    // Two trees are involved: the items come from the visual tree, but a form state is looked for
    // among an item's QObject children. The pair lets a test read the opacity from the item and
    // the address from the form.
    QList<QQuickItem *> items;
    collectItems(window->contentItem(), items);
    QList<QPair<QQuickItem *, solvane::AccountForm *>> forms;
    for (QQuickItem *item : std::as_const(items))
        for (QObject *child : item->children())
            if (auto *form = qobject_cast<solvane::AccountForm *>(child))
                forms << qMakePair(item, form);
    return forms;
}

// The item the user reads by that name, or null.
QQuickItem *namedItem(QQuickWindow *window, const QString &name)
{
    // Answers the first match in tree order. Hidden items are skipped, but disabled and fully
    // transparent ones are not, which serviceChangesFade() relies on to find a picker that is on
    // its way out.
    QList<QQuickItem *> items;
    collectItems(window->contentItem(), items);
    for (QQuickItem *item : std::as_const(items)) {
        if (!item->isVisible())
            continue;
        // The attached accessibility type is private to Qt Quick, so it is recognised by its class
        // name and read through its property.
        for (const QObject *child : item->children())
            if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0
                && child->property("name").toString() == name)
                return item;
    }
    return nullptr;
}

// The opacity an item is drawn with, its parents' included.
qreal shownOpacity(const QQuickItem *item)
{
    // Opacities multiply down the tree: an item at 0.5 inside a parent at 0.5 is drawn at 0.25. A
    // result of 1 therefore means that no parent is still fading.
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

} // namespace


// Each test writes a small QML scene as text, creates it with its own engine and then reads the
// drawn picture, the items' properties or both. Palette and Motion are shared by the whole
// program, so tests that depend on the look set the palette themselves before creating the scene.
// Where a store and an AppModel are needed, they are declared before the engine and the root
// object, and so outlive the window that uses them.
class TestOnboardingShots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // All of this comes before the first engine: Qt Quick Controls takes its style when it is
    // first loaded, and a later setStyle() has no effect. Reduced motion doesn't remove the fades;
    // serviceChangesFade() still sees one start.
    void initTestCase()
    {
        QVERIFY(solvane::test::useTemporaryHome(home));
        solvane::Symbols::useIconTheme();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        solvane::Motion::instance()->setReduceMotion(true);
    }

    void screens_data()
    {
        QTest::addColumn<QByteArray>("screen");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<double>("minWhite");
        QTest::addColumn<int>("lightAreas");
        // The row's name becomes the picture's file name, here welcome-light.png, so two rows with
        // the same name would overwrite each other. The privacy rows ask for more white because
        // that screen has a light card, which is also their one light area.
        QTest::newRow("welcome-light") << QByteArray("WelcomeScreen") << false << 0.01 << 0;
        QTest::newRow("welcome-dark") << QByteArray("WelcomeScreen") << true << 0.01 << 0;
        QTest::newRow("privacy-light") << QByteArray("PrivacyScreen") << false << 0.12 << 1;
        QTest::newRow("privacy-dark") << QByteArray("PrivacyScreen") << true << 0.12 << 1;
    }

    void screens()
    {
        QFETCH(QByteArray, screen);
        QFETCH(bool, dark);
        QFETCH(double, minWhite);
        QFETCH(int, lightAreas);
        solvane::Palette::instance()->setDark(dark);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The scene comes from memory, and no file needs to exist at this address. It serves as
        // the base for relative names and appears in error messages.
        component.setData(scene(screen, dark), QUrl(QStringLiteral("qrc:/shot.qml")));
        // Declared after the engine, so the window is destroyed before the engine that made it.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage image = window->grabWindow();
        // Compares logical sizes: at a pixel ratio of 2 the picture is 2120 by 1240 and still
        // passes.
        QCOMPARE(image.size() / image.devicePixelRatio(), QSize(1060, 620));
        // QImage::save() doesn't create missing directories, so the folder has to be there first.
        QDir().mkpath(QStringLiteral(SHOTS_DIR));
        QVERIFY(image.save(QStringLiteral(SHOTS_DIR "/%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
        // The stage's sky fills the middle; the window shows around it.
        const QColor middle = image.pixelColor(image.width() / 2, 20);
        // Row 20 lies just inside the stage's top edge. The two window colours are nearly grey,
        // their blue leading red by 6 in the light one (239 and 233) and by 4 in the dark one (32
        // and 28), so a lead of more than 40 can't be the bare window.
        QVERIFY2(middle.blue() > middle.red() + 40, qPrintable(middle.name()));
        // Column 2 falls within the margin of 8, so the window's own colour must show there
        // unmixed.
        const QColor edge = image.pixelColor(2, image.height() / 2);
        QCOMPARE(edge.name(), QString::fromLatin1(dark ? "#1c1c20" : "#e9ebef"));
        QVERIFY2(whiteShare(image) >= minWhite, qPrintable(QString::number(whiteShare(image))));
        QCOMPARE(checkLightAreas(window, image), lightAreas);
    }

    void pages_data()
    {
        QTest::addColumn<QByteArray>("view");
        QTest::addColumn<int>("accounts");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("lightAreas");
        // These views name root.app, the property that pageScene() declares on its window.
        const QByteArray page = "AddAccountPage { anchors.fill: parent; model: root.app; rendering: true }";
        const QByteArray gmail = "Item { anchors.fill: parent; AccountForm { width: 620; x: 40; y: 40; app: root.app; providerID: \"gmail\"; rendering: true } }";
        const QByteArray other = "Item { anchors.fill: parent; AccountForm { width: 620; x: 40; y: 40; app: root.app; providerID: \"other\"; rendering: true } }";
        // Filled in far enough for Connect to be offered.
        const QByteArray filled = "Item { anchors.fill: parent; AccountForm { id: f; width: 620; x: 40; y: 40; app: root.app; providerID: \"fastmail\"; rendering: true\n"
                                  " Component.onCompleted: { f.form.email = \"ada@fastmail.com\"; f.form.password = \"app-password\" } } }";
        // Seven scenes in two looks make fourteen rows. The onboarding rows expect one light area
        // in either look; the plain pages and forms follow the window and expect none.
        for (bool dark : {false, true}) {
            const char *look = dark ? "-dark" : "-light";
            QTest::newRow(QByteArray("add-account-first" + QByteArray(look)).constData()) << page << 0 << dark << 0;
            QTest::newRow(QByteArray("add-account-another" + QByteArray(look)).constData()) << page << 2 << dark << 0;
            QTest::newRow(QByteArray("form-gmail" + QByteArray(look)).constData()) << gmail << 1 << dark << 0;
            QTest::newRow(QByteArray("form-other" + QByteArray(look)).constData()) << other << 0 << dark << 0;
            QTest::newRow(QByteArray("form-filled" + QByteArray(look)).constData()) << filled << 0 << dark << 0;
            QTest::newRow(QByteArray("onboarding-add" + QByteArray(look)).constData())
                << QByteArray("OnboardingView { anchors.fill: parent; model: root.app; rendering: true; initialStep: 2 }") << 0 << dark << 1;
            QTest::newRow(QByteArray("onboarding-ready" + QByteArray(look)).constData())
                << QByteArray("OnboardingView { anchors.fill: parent; model: root.app; rendering: true; initialStep: 3 }") << 3 << dark << 1;
        }
    }

    void pages()
    {
        QFETCH(QByteArray, view);
        QFETCH(int, accounts);
        QFETCH(bool, dark);
        QFETCH(int, lightAreas);
        solvane::Palette::instance()->setDark(dark);
        solvane::Preferences preferences;
        solvane::MailStore store(&preferences, true);
        QList<solvane::Account> list;
        const QList<solvane::Provider::ID> kinds{solvane::Provider::ID::gmail, solvane::Provider::ID::icloud,
                                                 solvane::Provider::ID::other};
        for (int i = 0; i < accounts; ++i)
            list << solvane::test::stored(QStringLiteral("person%1@%2").arg(i).arg(i == 1 ? "icloud.com" : "gmail.com"), kinds[i % 3]);
        store.setAccounts(list);
        solvane::AppModel app(&store, &preferences);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QStringList warnings;
        // A failing binding only raises a warning and doesn't stop create(). Connecting before the
        // component exists also catches what is reported while the scene loads.
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings << error.toString();
        });
        QQmlComponent component(&engine);
        const QSize size(1060, 720);
        component.setData(pageScene(view, size), QUrl(QStringLiteral("qrc:/page.qml")));
        // Text that doesn't compile is reported here with the component's own message, before
        // anything is created from it.
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A form filled in as it is made turns Connect on with a short fade: draw it at rest.
        if (QQuickItem *connect = namedItem(window, QStringLiteral("Connect")))
            QTRY_COMPARE(connect->opacity(), solvane::PillButtonStyle::opacity(connect->isEnabled(), false));
        const QImage image = window->grabWindow();
        QCOMPARE(image.size() / image.devicePixelRatio(), size);
        QVERIFY2(solvane::test::saveShot(image, QStringLiteral(SHOTS_DIR)) >= 24, "the picture is nearly blank");
        QCOMPARE(checkLightAreas(window, image), lightAreas);
        // Checked last, so the picture is already saved when a warning fails the test.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // Choosing a service fades the picker out while its form fades in, and back; the view
    // that leaves takes no input and goes away, and each choice makes a fresh form. Drawn
    // into an image, the change is immediate.
    void serviceChangesFade_data()
    {
        // One test body serves both cases; the flag goes into the page's "rendering" property and
        // picks which set of checks follows the choice.
        QTest::addColumn<bool>("rendering");
        QTest::newRow("in the window") << false;
        QTest::newRow("drawn into an image") << true;
    }
    void serviceChangesFade()
    {
        QFETCH(bool, rendering);
        solvane::Palette::instance()->setDark(false);
        solvane::Preferences preferences;
        solvane::MailStore store(&preferences, true);
        store.setAccounts({});
        solvane::AppModel app(&store, &preferences);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(pageScene(QByteArray("AddAccountPage { anchors.fill: parent; model: root.app; rendering: ")
                                        + (rendering ? "true" : "false") + " }",
                                    QSize(1060, 720)),
                          QUrl(QStringLiteral("qrc:/fade.qml")));
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The choices are made on the page's logic object instead of by clicking, so the checks
        // can run before the event loop has moved a fade on.
        auto *logic = window->findChild<solvane::AddAccountPage *>();
        QVERIFY(logic);
        const QString gmailTile = QStringLiteral("Gmail, App password");
        // The picker's items may be destroyed once it has faded out. QPointer turns null then,
        // where a plain pointer would dangle.
        QPointer<QQuickItem> tile = namedItem(window, gmailTile);
        QVERIFY(tile);
        QCOMPARE(shownOpacity(tile), 1.0); // the first view is there at once
        QVERIFY(formsIn(window).isEmpty());

        logic->choose(QStringLiteral("gmail"));
        // Read with no event loop in between: the form has to exist by the time choose() returns.
        auto forms = formsIn(window);
        QCOMPARE(forms.size(), 1);
        QPointer<solvane::AccountForm> first = forms.first().second;
        QQuickItem *firstForm = forms.first().first;
        if (rendering) {
            QCOMPARE(shownOpacity(firstForm), 1.0);
            // Even without a fade the old picker may still be there right after the choice, so its
            // going is waited for, while the form's full opacity above must hold at once.
            QTRY_VERIFY(!namedItem(window, gmailTile));
        } else {
            // Both show for a moment: the picker no longer answers, the form is still faint.
            QVERIFY(tile);
            // Visible but disabled is the state that matters during the fade: the picker is still
            // drawn, but a second click on it can't choose another service.
            QVERIFY(tile->isVisible());
            QVERIFY(!tile->isEnabled());
            QVERIFY(shownOpacity(firstForm) < 0.5);
            QTRY_VERIFY(!namedItem(window, gmailTile));
            QTRY_COMPARE(shownOpacity(firstForm), 1.0);
        }
        // Marks this form, so that the address read from the next one shows whether it is new or
        // the old one again.
        first->setEmail(QStringLiteral("ada@gmail.com"));

        // Back, and the same service again: a new form, empty.
        logic->backToServices();
        QVERIFY(namedItem(window, gmailTile));
        // Null once the first form has been destroyed, which shows that going back throws the form
        // away and doesn't just hide it.
        QTRY_VERIFY(!first);
        logic->choose(QStringLiteral("gmail"));
        QTRY_COMPARE(formsIn(window).size(), 1);
        QCOMPARE(formsIn(window).first().second->email(), QString());
        QTRY_COMPARE(shownOpacity(formsIn(window).first().first), 1.0);
    }

    // The outgoing server's SSL/TLS choice and its open list take the look of where the
    // choice sits: the window's, or the light one on the onboarding's white card.
    void securityChoiceFollowsTheLook_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("lightCard");
        // A light card in a light window has no row of its own, since it calls for the same light
        // colours as the first one. On the dark window's light card the expected palette is
        // fixed(true && !true), the light one.
        QTest::newRow("security-choice-light") << false << false;
        QTest::newRow("security-choice-dark") << true << false;
        QTest::newRow("security-choice-dark-on-a-light-card") << true << true;
    }
    void securityChoiceFollowsTheLook()
    {
        QFETCH(bool, dark);
        QFETCH(bool, lightCard);
        solvane::Palette::instance()->setDark(dark);
        solvane::Preferences preferences;
        solvane::MailStore store(&preferences, true);
        solvane::AppModel app(&store, &preferences);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The rectangle sets the look for its area and paints itself from that same look, so the
        // card colour lies under the form's translucent fills.
        component.setData(pageScene(QByteArray("Rectangle { anchors.fill: parent; color: Appearance.colors.card; Appearance.light: ")
                                        + (lightCard ? "true" : "false")
                                        + "\n AccountForm { width: 620; x: 40; y: 40; app: root.app; providerID: \"other\" } }",
                                    QSize(700, 720)),
                          QUrl(QStringLiteral("qrc:/choice.qml")));
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QList<QQuickItem *> items;
        collectItems(window->contentItem(), items);
        QQuickItem *choice = nullptr;
        // The combo box type is private to Qt Quick Controls, so it is matched by class name. If
        // there were several, the last one found would be used.
        for (QQuickItem *item : std::as_const(items))
            if (item->inherits("QQuickComboBox"))
                choice = item;
        QVERIFY(choice);
        auto *list = choice->property("popup").value<QObject *>();
        QVERIFY(list);
        QVERIFY(QMetaObject::invokeMethod(list, "open"));
        // "opened" turns true when the popup has finished its opening transition. A picture taken
        // earlier could catch the list half faded, with mixed colours.
        QTRY_VERIFY(list->property("opened").toBool());
        auto *listBackground = list->property("background").value<QQuickItem *>();
        QVERIFY(listBackground);
        const QImage image = window->grabWindow();
        QVERIFY(solvane::test::saveShot(image, QStringLiteral(SHOTS_DIR)) >= 8);

        // Beside the text, inside the rounded corners: the fill of the field and of the list.
        const solvane::Palette *look = solvane::Palette::fixed(dark && !lightCard);
        // Takes a point in the item's own coordinates and multiplies by the pixel ratio: scene
        // point (100, 50) is pixel (200, 100) at a ratio of 2.
        const auto drawnAt = [&image](QQuickItem *item, QPointF at) {
            return image.pixelColor((item->mapToScene(at) * image.devicePixelRatio()).toPoint());
        };
        // Ordinary blending over an opaque ground. Black at alpha 0.2 on a white card gives 0 *
        // 0.2 + 1 * 0.8 = 0.8, a grey of 204; an opaque fill comes out unchanged.
        const auto expected = [&](const QColor &fill) {
            // The field's fill is translucent over the area's card colour.
            const QColor under = look->card();
            const double a = fill.alphaF();
            return QColor::fromRgbF(fill.redF() * a + under.redF() * (1 - a), fill.greenF() * a + under.greenF() * (1 - a),
                                    fill.blueF() * a + under.blueF() * (1 - a));
        };
        // Allows 3 steps of 255 in each channel, since drawing and this calculation may round
        // differently.
        const auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
        };
        const QColor field = drawnAt(choice, QPointF(choice->width() - 4, choice->height() / 2));
        QVERIFY2(near(field, expected(look->controlFill())), qPrintable(field.name() + " " + expected(look->controlFill()).name()));
        // Reads what is drawn at this spot, rows on top of the background included. That can be
        // the plain card or a row tinted with ink at 0.08, so the check accepts either.
        const QColor open = drawnAt(listBackground, QPointF(listBackground->width() - 5, listBackground->height() / 2));
        QVERIFY2(near(open, expected(look->card())) || near(open, expected(look->ink(0.08))),
                 qPrintable(open.name() + " " + look->card().name()));
    }

    // "Make an app password ↗" opens the service's page in the user's browser.
    void appPasswordLinkOpensTheBrowser()
    {
        const QString log = home.filePath(QStringLiteral("browser.log"));
        // Has to be in place before the click, so that the page is written to the log and no real
        // browser opens.
        solvane::testing::HTTPSPeer::installBrowserStub(log);
        solvane::Preferences preferences;
        solvane::MailStore store(&preferences, true);
        solvane::AppModel app(&store, &preferences);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(pageScene("AccountForm { width: 620; x: 40; y: 40; app: root.app; providerID: \"gmail\" }", QSize(700, 720)),
                          QUrl(QStringLiteral("qrc:/link.qml")));
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *link = namedItem(window, QStringLiteral("Make an app password \u2197"));
        QVERIFY(link);
        // The click goes to the window, so the link's middle is mapped to the scene, whose
        // coordinates are the window's.
        QTest::mouseClick(window, Qt::LeftButton, {}, link->mapToScene(QPointF(link->width() / 2, link->height() / 2)).toPoint());
        // The address is optional in a preset, and the dereference relies on Gmail's having one.
        const QUrl page = *solvane::Provider::preset(solvane::Provider::ID::gmail).appPasswordURL;
        // The log may be written some time after the click, hence the wait. Comparing whole lists
        // also fails if the page was opened twice.
        QTRY_COMPARE(solvane::testing::HTTPSPeer::openedPages(log), QStringList{page.toString(QUrl::FullyEncoded)});
    }

    // The mailbox screens' tile on a card that keeps the light look draws its light variant,
    // elsewhere the window's; both follow the window turning dark after they are built.
    void marksTakeTheAreaLook_data()
    {
        QTest::addColumn<bool>("lightArea");
        QTest::addColumn<bool>("windowDark");
        QTest::newRow("on a light card, window dark") << true << true;
        QTest::newRow("on a light card, window light") << true << false;
        QTest::newRow("elsewhere, window dark") << false << true;
        QTest::newRow("elsewhere, window light") << false << false;
    }
    void marksTakeTheAreaLook()
    {
        QFETCH(bool, lightArea);
        QFETCH(bool, windowDark);
        // Starts from the opposite look, so that the change after creation is a real one. With a
        // dark window the tile is built light and then turned; a colour read just once at creation
        // would fail the checks below.
        solvane::Palette::instance()->setDark(!windowDark);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport Solvane.Design\nimport Solvane.Setup\n"
                                     "Item { Appearance.light: ") + (lightArea ? "true" : "false")
                              + "; ServiceMark { providerID: \"gmail\" } }",
                          QUrl(QStringLiteral("qrc:/marks.qml")));
        // The root is a bare Item without a window. Nothing is drawn, and the test reads the
        // colours from the properties.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        solvane::Palette::instance()->setDark(windowDark);
        // The tile names its provider; so does the mark inside it, which has a tint instead of a fill.
        QQuickItem *tile = nullptr;
        for (QQuickItem *item : root->findChildren<QQuickItem *>())
            if (item->property("provider").toString() == QLatin1String("gmail") && !item->property("tint").isValid())
                tile = item;
        QVERIFY2(tile, "the mailbox screens' tile was not loaded");
        // The dark palette is expected in just one of the four rows, a dark window away from a
        // light card; the other three expect the light one.
        const solvane::Palette *look = solvane::Palette::fixed(windowDark && !lightArea);
        const QColor fill = tile->property("color").value<QColor>();
        // The tile's own alpha is passed to ink(), so this compares the ink colour and leaves the
        // strength of the tint open. The mark's tint below is compared in the same way.
        QCOMPARE(fill, look->ink(fill.alphaF()));
        const QList<QQuickItem *> marks = tile->childItems();
        QVERIFY(!marks.isEmpty());
        const QColor tint = marks.first()->property("tint").value<QColor>();
        QCOMPARE(tint, look->ink(tint.alphaF()));
    }

private:
    // Holds the settings and the browser log and is removed with the test object. The pictures go
    // to SHOTS_DIR and stay.
    QTemporaryDir home;
};


// These tests open windows and grab them, so they need the main that sets up a GUI application.
QTEST_MAIN(TestOnboardingShots)
#include "tst_OnboardingShots.moc"
