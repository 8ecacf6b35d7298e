/*
 * Draws the design gallery in a real window, once light and once dark, and keeps a picture of
 * each; it also checks how icon names are resolved and what a switch tells assistive tools. The
 * pictures are checked for size and number of colours, not against a reference. Style, icon theme,
 * clock and reduced motion are set once up front, because they are shared by the whole process and
 * the later tests rely on them.
 */
#include "app/Screenshot.h"
#include "app/design/CountdownTimeline.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Symbols.h"

#include <QAccessible>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickItem>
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
        // Qt Quick Controls settles its style when it is first loaded, so this has to come before
        // an engine loads QML that uses it.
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
        // A name is not a path: with ../ in front, ownSource() finds nothing, although the last
        // part names an icon it has.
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
        // Connected before load(), since bindings can fail while the objects are built without
        // stopping the load. The list is looked at after the grab, so warnings raised while
        // drawing count too.
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings << error.toString();
        });
        engine.load(QUrl::fromLocalFile(qEnvironmentVariable("SOLVANE_SOURCE_DIR")
                                        + QStringLiteral("/tests/app/design/Gallery.qml")));
        // load() returns nothing; a missing file or a QML error shows as an empty list, on which
        // first() below would be invalid.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QString why;
        QVERIFY2(testing::grabAndKeep(window, QSize(760, 520), dark ? "gallery-dark" : "gallery-light", &why),
                 qPrintable(why));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // What a screen reader is handed for a switch: its label as the name, the check box role
    // with the checked state following isOn, and "On" or "Off" as the description (the bridge
    // carries no text value for a check box). A click flips all of them together.
    void switchReadsItsState()
    {
        QAccessible::setActive(true);
        Palette::instance()->setDark(false);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.loadData(R"(
import QtQuick
import QtQuick.Window
import Solvane.Design
Window {
    width: 200; height: 100; visible: true
    MonoSwitch { objectName: "switch"; x: 20; y: 20; label: "Smart inbox"; isOn: true }
})");
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *control = window->findChild<QQuickItem *>(QStringLiteral("switch"));
        QVERIFY(control);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(control);
        QVERIFY(reader);
        QCOMPARE(reader->role(), QAccessible::CheckBox);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Smart inbox"));
        // Each pass checks first and clicks after, so the three passes see the starting state, one
        // flip and the flip back; the last click is not checked.
        for (const bool on : {true, false, true}) {
            QCOMPARE(control->property("isOn").toBool(), on);
            QCOMPARE(bool(reader->state().checked), on);
            QCOMPARE(reader->text(QAccessible::Description), on ? QStringLiteral("On") : QStringLiteral("Off"));
            // The point is in window coordinates, 15 right and 9 down from the switch's corner at
            // 20, 20, so the press lands on the control.
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(35, 29));
        }
        QAccessible::setActive(false);
    }
};

QTEST_MAIN(tst_DesignGallery)
#include "tst_DesignGallery.moc"
