// The whole settings page drawn into an image in each appearance, over inboxes with a
// nickname, a problem, a text signature and a hand signature; checked for a drawn page and a
// clean load (no QML warning), and for the tall page being drawn whole; one inbox is syncing. Then the page as the
// main window's page switch loads it, its name field typed into for real: Return commits, Escape cancels and the focus loss after it commits
// nothing.
#include "SetupTestSupport.h"
#include "app/AppModel.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Symbols.h"
#include "model/Preferences.h"
#include "screens/setup/SettingsInboxRow.h"
#include "screens/setup/SettingsPage.h"
#include "store/MailStore.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace solvane;

namespace {

QByteArray handPNG()
{
    QImage image(400, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(20, 60, 170), 6));
    painter.drawLine(20, 70, 120, 20);
    painter.drawLine(120, 20, 200, 80);
    painter.drawLine(200, 80, 380, 30);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An item by object name anywhere under `item`, through the visual tree (views that loaders
// and repeaters make are not QObject children).
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

void collectSpinners(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickBusyIndicator") && item->property("running").toBool())
        found << item;
    for (QQuickItem *child : item->childItems())
        collectSpinners(child, found);
}

// Whether the row `item` sits in (two levels up) holds a text reading `text`.
bool isInside(QQuickItem *item, const QString &text)
{
    std::function<bool(QQuickItem *)> holds = [&](QQuickItem *under) {
        if (under->property("text").toString() == text)
            return true;
        for (QQuickItem *child : under->childItems())
            if (holds(child))
                return true;
        return false;
    };
    for (int up = 0; up < 2 && item->parentItem(); ++up)
        item = item->parentItem();
    return holds(item);
}

} // namespace

class TestSettingsShots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test::useTemporaryHome(home));
        Symbols::useIconTheme();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        Motion::instance()->setReduceMotion(true);
    }

    void page_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("settings-light") << false;
        QTest::newRow("settings-dark") << true;
    }

    void page()
    {
        QFETCH(bool, dark);
        Palette::instance()->setDark(dark);
        Preferences preferences;
        SenderRules rules;
        rules.insert(QStringLiteral("news@example.org"), MailCategory::promotions);
        rules.insert(QStringLiteral("example.com"), MailCategory::updates);
        preferences.setSenderRules(rules);
        MailStore store(&preferences, true);
        Account work = test::stored(QStringLiteral("ada@gmail.com"), Provider::ID::gmail, QStringLiteral("Work"));
        work.signature = QStringLiteral("Ada Lovelace\n\nAnalyst, Example Ltd");
        work.handSignature = HandSignature{handPNG(), 200, 50};
        Account home = test::stored(QStringLiteral("ada@icloud.com"), Provider::ID::icloud);
        Account broken = test::stored(QStringLiteral("ada@example.org"), Provider::ID::other);
        broken.handSignature = HandSignature{QByteArray("not an image"), 100, 30};
        store.setAccounts({work, home, broken});
        store.setProblems({{broken.id, QStringLiteral("The server refused the password.")}});
        store.setSyncing({home.id}); // its row shows the spinner
        AppModel app(&store, &preferences);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QStringList warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings << error.toString();
        });
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Window\nimport Solvane.App\nimport Solvane.Design\n"
                          "import Solvane.Setup\nWindow { id: root; property AppModel app; width: 780;"
                          " height: Math.max(900, page.contentHeight); visible: true; color: Colors.windowBase\n"
                          " SettingsPage { id: page; objectName: \"page\"; anchors.fill: parent; model: root.app }\n}\n",
                          QUrl(QStringLiteral("qrc:/settings.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        // The window grows with the page, so the image holds all of it.
        auto *page = window->findChild<QQuickItem *>(QStringLiteral("page"));
        QVERIFY(page);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(page->property("contentHeight").toReal() > 1900);
        QTRY_COMPARE(window->height(), qRound(page->property("contentHeight").toReal()));
        // The switches slide to their side once they know their width: let that settle.
        QTest::qWait(400);
        const QImage image = window->grabWindow();
        QVERIFY2(solvane::test::saveShot(image, QStringLiteral(SHOTS_DIR)) >= 24, "the picture is nearly blank");
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        // One spinner turns, on the row of the inbox being checked.
        QList<QQuickItem *> spinning;
        collectSpinners(window->contentItem(), spinning);
        QCOMPARE(spinning.size(), 1);
        QVERIFY(isInside(spinning.first(), QStringLiteral("ada@icloud.com")));
        // Drawn across its whole box, not shrunk into the control's default padding.
        const auto *wheel = spinning.first()->property("contentItem").value<QQuickItem *>();
        QVERIFY(wheel);
        QCOMPARE(wheel->width(), spinning.first()->width());
    }

    void renameByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("nickname");
        QTest::newRow("return") << int(Qt::Key_Return) << "Work";
        QTest::newRow("escape") << int(Qt::Key_Escape) << "Home";
    }

    void renameByKeys()
    {
        QFETCH(int, key);
        Palette::instance()->setDark(false);
        Preferences preferences;
        MailStore store(&preferences, true);
        const Account account = test::stored(QStringLiteral("ada@gmail.com"), Provider::ID::gmail, QStringLiteral("Home"));
        store.setAccounts({account});
        AppModel app(&store, &preferences);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Window\nimport Solvane.App\nimport Solvane.Setup\n"
                          "Window { id: root; property AppModel app; width: 780; height: 900; visible: true\n"
                          " PageSwitch { anchors.fill: parent; model: root.app; page: \"settings\" }\n}\n",
                          QUrl(QStringLiteral("qrc:/rename.qml")));
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The main window's page switch finds the view by name and hands it the model.
        QQuickItem *view = findItem(window->contentItem(), QStringLiteral("settingsPage"));
        QVERIFY(view);
        auto *page = view->findChild<SettingsPage *>();
        QVERIFY(page);
        SettingsInboxRow *row = page->inboxRow(account.id.toString(QUuid::WithoutBraces));
        QVERIFY(row);

        row->toggleRename();
        QQuickItem *field = findItem(window->contentItem(), QStringLiteral("nameField"));
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("text").toString(), QStringLiteral("Home"));
        // Keys go straight to the field: no window manager makes the test window active.
        auto press = [field](int code, const QString &text = QString(), Qt::KeyboardModifiers modifiers = {}) {
            QKeyEvent down(QEvent::KeyPress, code, modifiers, text);
            QKeyEvent up(QEvent::KeyRelease, code, modifiers, text);
            QCoreApplication::sendEvent(field, &down);
            QCoreApplication::sendEvent(field, &up);
        };
        press(Qt::Key_A, QString(), Qt::ControlModifier);
        for (QChar c : QStringLiteral("Work"))
            press(c.toUpper().unicode(), QString(c));
        QCOMPARE(row->draftName(), QStringLiteral("Work"));
        press(key);
        // The field goes away and loses the focus; that commits nothing more.
        QTRY_VERIFY(!field->isVisible());
        QVERIFY(!row->renaming());
        QTEST(store.accounts().first().nickname.value_or(QString()), "nickname");
    }

private:
    QTemporaryDir home;
};

QTEST_MAIN(TestSettingsShots)
#include "tst_SettingsShots.moc"
