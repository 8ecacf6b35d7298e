// The onboarding's screens on their sky, drawn at rest into images as the window would show
// them at its minimum size; each image is checked for the stage and the white headings, buttons and cards on it.
#include "SetupTestSupport.h"
#include "app/AppModel.h"
#include "app/design/Appearance.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Symbols.h"
#include "model/Preferences.h"
#include "store/MailStore.h"

#include <QDir>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// The window's stand-in for the behind-window blur in each appearance, around the stage.
QByteArray scene(const QByteArray &screen, bool dark)
{
    return QByteArray("import QtQuick\nimport QtQuick.Window\nimport Solvane.Setup\n"
                      "Window { width: 1060; height: 620; visible: true; color: \"")
           + (dark ? "#1c1c20" : "#e9ebef")
           + "\"\n SkyStage { anchors.fill: parent; anchors.margins: 8; rendering: true\n  "
           + screen + " { anchors.fill: parent; rendering: true }\n }\n}\n";
}

// Share of pixels close to white: the headings, buttons and cards.
double whiteShare(const QImage &image)
{
    qint64 white = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            white += c.red() > 245 && c.green() > 245 && c.blue() > 245;
        }
    return double(white) / ((image.width() / 2) * (image.height() / 2));
}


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
    QList<QQuickItem *> areas;
    collectLightAreas(window->contentItem(), areas);
    for (QQuickItem *area : std::as_const(areas)) {
        // Inside the rounded corners, where only the card and its content are.
        const QRectF box = area->mapRectToScene(QRectF(0, 0, area->width(), area->height())).adjusted(26, 26, -26, -26);
        const QRect pixels = QRectF(box.topLeft() * image.devicePixelRatio(), box.size() * image.devicePixelRatio()).toRect();
        qint64 sum = 0, count = 0;
        int darkest = 255;
        for (int y = pixels.top(); y <= pixels.bottom(); y += 2)
            for (int x = pixels.left(); x <= pixels.right(); x += 2) {
                const int grey = qGray(image.pixel(x, y));
                sum += grey;
                ++count;
                darkest = std::min(darkest, grey);
            }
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
    return QByteArray("import QtQuick\nimport QtQuick.Window\nimport Solvane.App\nimport Solvane.Design\n"
                      "import Solvane.Setup\nWindow { id: root; property AppModel app; width: ")
           + QByteArray::number(size.width()) + "; height: " + QByteArray::number(size.height())
           + "; visible: true; color: Colors.windowBase\n " + view + "\n}\n";
}

} // namespace


class TestOnboardingShots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
        component.setData(scene(screen, dark), QUrl(QStringLiteral("qrc:/shot.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage image = window->grabWindow();
        QCOMPARE(image.size() / image.devicePixelRatio(), QSize(1060, 620));
        QDir().mkpath(QStringLiteral(SHOTS_DIR));
        QVERIFY(image.save(QStringLiteral(SHOTS_DIR "/%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
        // The stage's sky fills the middle; the window shows around it.
        const QColor middle = image.pixelColor(image.width() / 2, 20);
        QVERIFY2(middle.blue() > middle.red() + 40, qPrintable(middle.name()));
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
        const QByteArray page = "AddAccountPage { anchors.fill: parent; model: root.app; rendering: true }";
        const QByteArray gmail = "Item { anchors.fill: parent; AccountForm { width: 620; x: 40; y: 40; app: root.app; providerID: \"gmail\"; rendering: true } }";
        const QByteArray other = "Item { anchors.fill: parent; AccountForm { width: 620; x: 40; y: 40; app: root.app; providerID: \"other\"; rendering: true } }";
        for (bool dark : {false, true}) {
            const char *look = dark ? "-dark" : "-light";
            QTest::newRow(QByteArray("add-account-first" + QByteArray(look)).constData()) << page << 0 << dark << 0;
            QTest::newRow(QByteArray("add-account-another" + QByteArray(look)).constData()) << page << 2 << dark << 0;
            QTest::newRow(QByteArray("form-gmail" + QByteArray(look)).constData()) << gmail << 1 << dark << 0;
            QTest::newRow(QByteArray("form-other" + QByteArray(look)).constData()) << other << 0 << dark << 0;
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
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings << error.toString();
        });
        QQmlComponent component(&engine);
        const QSize size(1060, 720);
        component.setData(pageScene(view, size), QUrl(QStringLiteral("qrc:/page.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage image = window->grabWindow();
        QCOMPARE(image.size() / image.devicePixelRatio(), size);
        QVERIFY2(solvane::test::saveShot(image, QStringLiteral(SHOTS_DIR)) >= 24, "the picture is nearly blank");
        QCOMPARE(checkLightAreas(window, image), lightAreas);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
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
        solvane::Palette::instance()->setDark(!windowDark);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport Solvane.Design\nimport Solvane.Setup\n"
                                     "Item { Appearance.light: ") + (lightArea ? "true" : "false")
                              + "; ServiceMark { providerID: \"gmail\" } }",
                          QUrl(QStringLiteral("qrc:/marks.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        solvane::Palette::instance()->setDark(windowDark);
        // The tile names its provider; so does the mark inside it, which has a tint instead of a fill.
        QQuickItem *tile = nullptr;
        for (QQuickItem *item : root->findChildren<QQuickItem *>())
            if (item->property("provider").toString() == QLatin1String("gmail") && !item->property("tint").isValid())
                tile = item;
        QVERIFY2(tile, "the mailbox screens' tile was not loaded");
        const solvane::Palette *look = solvane::Palette::fixed(windowDark && !lightArea);
        const QColor fill = tile->property("color").value<QColor>();
        QCOMPARE(fill, look->ink(fill.alphaF()));
        const QList<QQuickItem *> marks = tile->childItems();
        QVERIFY(!marks.isEmpty());
        const QColor tint = marks.first()->property("tint").value<QColor>();
        QCOMPARE(tint, look->ink(tint.alphaF()));
    }

private:
    QTemporaryDir home;
};


QTEST_MAIN(TestOnboardingShots)
#include "tst_OnboardingShots.moc"
