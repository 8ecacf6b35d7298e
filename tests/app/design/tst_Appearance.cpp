// Areas that keep the light look: what items inside and outside resolve, with the window in
// either appearance, and how the answer follows items that move.
#include "app/design/Appearance.h"
#include "app/design/Palette.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace solvane;

namespace {

// A window's worth of items without a window: one area forcing light, items at several
// depths inside and outside it, each showing a colour through a binding as a view would.
const QByteArray scene = R"(
import QtQuick
import Solvane.Design
Item {
    Item {
        objectName: "outside"
        property color fill: Appearance.colors.ink(0.5)
        Item { objectName: "holder"; Item { objectName: "moving"; property color fill: Appearance.colors.ink(0.5) } }
    }
    Rectangle {
        objectName: "card"
        Appearance.light: true
        property color fill: Appearance.colors.card
        Item {
            objectName: "plain"
            Item { objectName: "deep"; property color fill: Appearance.colors.ink(0.5) }
        }
        QtObject { objectName: "object"; property color fill: Appearance.colors.ink(0.5) }
    }
}
)";

QColor shown(QObject *item)
{
    return item->property("fill").value<QColor>();
}

} // namespace

class tst_Appearance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Palette::instance()->setDark(false);
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine.get());
        component.setData(scene, QUrl(QStringLiteral("qrc:/appearance.qml")));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
    }
    void cleanup()
    {
        root.reset();
        engine.reset();
        Palette::instance()->setDark(false);
    }

    void resolves_data()
    {
        QTest::addColumn<bool>("windowDark");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("fill");
        const QColor lightInk = Palette::fixed(false)->ink(0.5);
        const QColor darkInk = Palette::fixed(true)->ink(0.5);
        QTest::newRow("dark window, outside") << true << "outside" << true << darkInk;
        QTest::newRow("dark window, deep outside") << true << "moving" << true << darkInk;
        QTest::newRow("dark window, the area itself") << true << "card" << false << QColor(Qt::white);
        QTest::newRow("dark window, deep inside") << true << "deep" << false << lightInk;
        QTest::newRow("dark window, an object inside") << true << "object" << false << lightInk;
        QTest::newRow("light window, outside") << false << "outside" << false << lightInk;
        QTest::newRow("light window, deep inside") << false << "deep" << false << lightInk;
    }
    // The window turns dark after the views are built: bindings outside follow, inside do not.
    void resolves()
    {
        QFETCH(bool, windowDark);
        QFETCH(QString, name);
        QFETCH(bool, dark);
        QFETCH(QColor, fill);
        Palette::instance()->setDark(windowDark);
        QObject *item = root->findChild<QObject *>(name);
        QVERIFY(item);
        QCOMPARE(Appearance::of(item)->dark(), dark);
        QCOMPARE(Appearance::of(item)->colors(), Palette::fixed(dark));
        QCOMPARE(shown(item), fill);
        Palette::instance()->setDark(!windowDark);
        const bool outside = name == QLatin1String("outside") || name == QLatin1String("moving");
        QCOMPARE(Appearance::of(item)->dark(), outside && !windowDark);
        QCOMPARE(shown(item) == fill, !outside);
    }

    void follows_data()
    {
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QString>("into");
        QTest::addColumn<QString>("watched");
        QTest::addColumn<bool>("dark");
        QTest::newRow("the item moves into the area") << "moving" << "plain" << "moving" << false;
        QTest::newRow("an item above it moves in") << "holder" << "plain" << "moving" << false;
        QTest::newRow("the item leaves the area") << "deep" << "outside" << "deep" << true;
        QTest::newRow("an item above it leaves") << "plain" << "outside" << "deep" << true;
        QTest::newRow("the whole area moves under an outside item") << "card" << "holder" << "deep" << false;
        QTest::newRow("an outside item moves into nothing") << "holder" << "" << "moving" << true;
    }
    void follows()
    {
        QFETCH(QString, moved);
        QFETCH(QString, into);
        QFETCH(QString, watched);
        QFETCH(bool, dark);
        Palette::instance()->setDark(true);
        auto *item = root->findChild<QQuickItem *>(moved);
        auto *target = into.isEmpty() ? nullptr : root->findChild<QQuickItem *>(into);
        QObject *shownItem = root->findChild<QObject *>(watched);
        QVERIFY(item && shownItem && (target || into.isEmpty()));
        item->setParentItem(target);
        QCOMPARE(Appearance::of(shownItem)->dark(), dark);
        QCOMPARE(shown(shownItem), Palette::fixed(dark)->ink(0.5));
    }

    // An area can start forcing light on an item that had no appearance of its own while the
    // items below it had already resolved theirs; and it can stop again.
    void areaSwitchedLater()
    {
        Palette::instance()->setDark(true);
        QObject *moving = root->findChild<QObject *>(QStringLiteral("moving"));
        QObject *deep = root->findChild<QObject *>(QStringLiteral("deep"));
        QCOMPARE(shown(moving), Palette::fixed(true)->ink(0.5));
        Appearance::of(root->findChild<QObject *>(QStringLiteral("holder")))->setLight(true);
        QCOMPARE(shown(moving), Palette::fixed(false)->ink(0.5));
        Appearance::of(root->findChild<QObject *>(QStringLiteral("card")))->setLight(false);
        QCOMPARE(shown(deep), Palette::fixed(true)->ink(0.5));
    }

    // The palette of one appearance never follows the shell's choice; the shared one does.
    void fixedPalettes()
    {
        Palette::fixed(false)->setDark(true);
        Palette::fixed(true)->setDark(false);
        QVERIFY(!Palette::fixed(false)->isDark());
        QVERIFY(Palette::fixed(true)->isDark());
        Palette::instance()->setDark(true);
        QCOMPARE(Palette::instance()->card(), Palette::fixed(true)->card());
        QCOMPARE(Palette::fixed(false)->card(), QColor(Qt::white));
    }

private:
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickItem> root;
};

QTEST_MAIN(tst_Appearance)
#include "tst_Appearance.moc"
