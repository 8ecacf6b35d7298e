// The onboarding's screens on their sky, drawn at rest into images as the window would show
// them at its minimum size; each image is checked for the stage and the white pieces on it.
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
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

} // namespace

class TestOnboardingShots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void screens_data()
    {
        QTest::addColumn<QByteArray>("screen");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<double>("minWhite");
        QTest::newRow("welcome-light") << QByteArray("WelcomeScreen") << false << 0.01;
        QTest::newRow("welcome-dark") << QByteArray("WelcomeScreen") << true << 0.01;
        QTest::newRow("privacy-light") << QByteArray("PrivacyScreen") << false << 0.12;
        QTest::newRow("privacy-dark") << QByteArray("PrivacyScreen") << true << 0.12;
    }

    void screens()
    {
        QFETCH(QByteArray, screen);
        QFETCH(bool, dark);
        QFETCH(double, minWhite);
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
    }
};

QTEST_MAIN(TestOnboardingShots)
#include "tst_OnboardingShots.moc"
