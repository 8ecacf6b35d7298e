#include "app/Screenshot.h"
#include "app/design/CountdownTimeline.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Symbols.h"

#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QTimeZone>

using namespace solvane;

class tst_DesignGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Symbols::useIconTheme();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        // The ring is drawn at its half-way point whatever the real time.
        CountdownTimeline::setClock([] { return QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC); });
        Motion::instance()->setReduceMotion(true);
    }

    void symbols_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("theme");
        QTest::newRow("theme symbol") << "user-trash-symbolic" << false << true;
        QTest::newRow("our archive box") << "mail-archive-symbolic" << true << false;
        QTest::newRow("no path from a name") << "../assets/mail-archive-symbolic" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void symbols()
    {
        QFETCH(QString, name);
        QFETCH(bool, own);
        QFETCH(bool, theme);
        QCOMPARE(!Symbols::ownSource(name).isEmpty(), own);
        if (theme)
            QVERIFY2(QIcon::hasThemeIcon(name), "the symbolic icon theme is not installed");
    }

    void gallery_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void gallery()
    {
        QFETCH(bool, dark);
        Palette::instance()->setDark(dark);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QStringList warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings << error.toString();
        });
        engine.load(QUrl::fromLocalFile(qEnvironmentVariable("SOLVANE_SOURCE_DIR")
                                        + QStringLiteral("/tests/app/design/Gallery.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QString why;
        QVERIFY2(testing::grabAndKeep(window, QSize(760, 520), dark ? "gallery-dark" : "gallery-light", &why),
                 qPrintable(why));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }
};

QTEST_MAIN(tst_DesignGallery)
#include "tst_DesignGallery.moc"
