/*
 * Shows the message list in a real QML window over the demo mail store and checks it by pictures,
 * mouse clicks and scroll positions. initTestCase() creates the preferences and the store that the
 * tests share. A test then fills a MessageListState with its inputs, loads the test window through
 * show(), and either grabs an image or finds items in the window to work on. QML warnings are
 * collected from the moment of loading, and each test ends by requiring that there were none.
 */
#include "app/Screenshot.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Symbols.h"
#include "model/Preferences.h"
#include "model/SmartInbox.h"
#include "screens/mailbox/MessageListState.h"
#include "store/MailStore.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickItem>
#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;

Q_DECLARE_METATYPE(solvane::MailCategory)
Q_DECLARE_METATYPE(solvane::Page)

// The pane over the demo mailboxes, light and dark, on every tab, in the compact width and on
// an empty page. The PNGs stay in the build tree to be looked at.
class tst_MessageListScreens : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Members are destroyed in reverse order: the store first, then the preferences whose raw
    // pointer it was given, and last the temporary directory. Keep this order when adding members.
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;

    // What the application model lists for a page and tab: the page's messages of the pile.
    QList<MessageSummary> visible(Page page, MailCategory tab) const
    {
        // The tab plays no part for starred mail. Other pages fall through to the inbox below, so
        // this helper is meant for the inbox and starred pages.
        if (page == Page::starred)
            return store->starred(MailScope::everything());
        QList<MessageSummary> pile;
        // Sorts with the same sender rules that the store's preferences hold, so a rule there
        // moves a message to another tab here too.
        for (const MessageSummary &m : store->messages(MailboxKind::inbox, MailScope::everything()))
            if (categorize(m, preferences->senderRules()) == tab)
                pile << m;
        return pile;
    }

    // Import path, warning handler and initial properties must be in place before load(), because
    // the QML is compiled and created there. Returns null if the file fails to load or its root is
    // not a window, so callers check the result before using it.
    QQuickWindow *show(QQmlApplicationEngine &engine, MessageListState &state, int width,
                       QStringList &warnings)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings << error.toString();
        });
        engine.setInitialProperties({{"listState", QVariant::fromValue(&state)},
                                     {"paneWidth", width}});
        // The QML file is read from the source tree. If SOLVANE_SOURCE_DIR is not set, the path
        // starts at /tests, the load fails and the window is null.
        engine.load(QUrl::fromLocalFile(qEnvironmentVariable("SOLVANE_SOURCE_DIR")
                                        + QStringLiteral("/tests/screens/mailbox/ListWindow.qml")));
        return qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    }

    // The light pane on the Important tab of the demo inbox.
    QQuickWindow *showImportant(QQmlApplicationEngine &engine, MessageListState &state,
                                QStringList &warnings)
    {
        // The palette is a single shared object that keeps its setting from test to test, so the
        // look is set here each time.
        Palette::instance()->setDark(false);
        state.setStore(store.get());
        // Page and tab are left at their defaults; only the messages are given.
        MessageListState::Inputs in;
        in.visible = visible(Page::inbox, MailCategory::important);
        state.setInputs(in);
        return show(engine, state, 372, warnings);
    }

private Q_SLOTS:
    // Runs once before the other slots. The two XDG variables are set before the preferences and
    // the store are created, so that paths taken from them lead into the temporary directory and
    // not into the user's own files. The Quick Controls style also has to be chosen before any QML
    // that uses the controls is loaded.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        Symbols::useIconTheme();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        Motion::instance()->setReduceMotion(true);
        preferences = std::make_unique<Preferences>();
        store = std::make_unique<MailStore>(preferences.get(), true);
        // Without accounts the panes would be empty, so this stops the run early.
        QVERIFY(!store->accounts().isEmpty());
    }

    void pane_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<Page>("page");
        QTest::addColumn<MailCategory>("tab");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("query");
        for (bool dark : {false, true}) {
            // The row names built from this also become the names of the picture files, so they
            // must stay unique and fit for a file name.
            const char *look = dark ? "dark" : "light";
            for (MailCategory tab : allMailCategories())
                QTest::addRow("inbox-%s-%s", qPrintable(rawValue(tab)), look)
                    << dark << Page::inbox << tab << 372 << QString();
            QTest::addRow("compact-%s", look) << dark << Page::inbox << MailCategory::updates << 250
                                              << QString();
            // The query is set but no messages are passed with it, so this row shows the page for
            // a search without a match.
            QTest::addRow("nomatch-%s", look) << dark << Page::inbox << MailCategory::important
                                              << 372 << QStringLiteral("zebra");
            QTest::addRow("sent-empty-%s", look) << dark << Page::sent << MailCategory::important
                                                 << 372 << QString();
        }
    }

    void contextMenu();
    void menuKeepsItsEntries();
    void rowClicks_data();
    void rowClicks();
    void scrollsToTheSelection();
    void pane()
    {
        QFETCH(bool, dark);
        QFETCH(Page, page);
        QFETCH(MailCategory, tab);
        QFETCH(int, width);
        QFETCH(QString, query);
        Palette::instance()->setDark(dark);
        // Declared before the engine, so the engine and the QML objects that use the state are
        // destroyed first.
        MessageListState state;
        state.setStore(store.get());
        MessageListState::Inputs in;
        in.page = page;
        in.tab = tab;
        in.query = query;
        // The list stays empty for a query and for the sent page, which gives the two empty looks
        // in the table.
        if (page == Page::inbox && query.isEmpty())
            in.visible = visible(page, tab);
        // Selects the second message where there is one, so the picture holds a selected row next
        // to unselected ones.
        if (in.visible.size() > 1)
            in.selectedID = in.visible.at(1).id();
        state.setInputs(in);

        QQmlApplicationEngine engine;
        QStringList warnings;
        QQuickWindow *window = show(engine, state, width, warnings);
        QVERIFY(window);
        QString why;
        // The data tag names the picture, for example list-compact-dark; why receives the reason
        // if the grab fails.
        QVERIFY2(testing::grabAndKeep(window, QSize(width, 760),
                                      QStringLiteral("list-") + QString::fromLatin1(QTest::currentDataTag()),
                                      &why),
                 qPrintable(why));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }
};

// A secondary click on a row opens its menu with the entries the model computed.
void tst_MessageListScreens::contextMenu()
{
    MessageListState state;
    QQmlApplicationEngine engine;
    QStringList warnings;
    QQuickWindow *window = showImportant(engine, state, warnings);
    QVERIFY(window);
    // The window must be on screen before the click, or there may be no laid-out row to receive
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The first row lies just under the "Today" heading.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(180, 280));
    QString why;
    QVERIFY2(testing::grabAndKeep(window, QSize(372, 760), QStringLiteral("list-menu-light"), &why),
             qPrintable(why));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

// Declared ahead because the next test needs it before its definition further down.
static QQuickItem *rowAt(QQuickItem *item, QPointF point);

// Searches depth first and returns the first list view, or null. The type is compared by name
// because Qt keeps the QQuickListView class in its private headers.
static QQuickItem *findList(QQuickItem *item)
{
    if (item->inherits("QQuickListView"))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findList(child))
            return found;
    return nullptr;
}

// The menu a row made, its entries made from script with a parent: the collector takes none of
// them, so a menu opened again, or after a while, still has every line.
void tst_MessageListScreens::menuKeepsItsEntries()
{
    MessageListState state;
    QQmlApplicationEngine engine;
    QStringList warnings;
    QQuickWindow *window = showImportant(engine, state, warnings);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QPoint point(180, 280);
    QQuickItem *row = rowAt(window->contentItem(), point);
    QVERIFY(row);
    QStringList expected;
    // The expected lines come from the model for the very row that is clicked, with an empty
    // string for a divider. The test therefore compares the menu on screen with its source and not
    // with a fixed list.
    for (const QVariant &entry : state.rows()->contextMenu(row->property("index").toInt())) {
        const QVariantMap map = entry.toMap();
        expected << (map.value("command").toString() == QLatin1String("divider") ? QString()
                                                                                 : map.value("text").toString());
    }
    // Guards against a menu so short that the comparison would prove little.
    QVERIFY(expected.size() > 8);
    // The second round opens the menu again after a collection, when lost entries would be
    // missing.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, point);
        QObject *menu = nullptr;
        // The assignment sits inside the macro so that the search is repeated until an open menu
        // turns up or the wait runs out. After this line menu is not null.
        QTRY_VERIFY((menu = [row]() -> QObject * {
            for (QObject *child : row->findChildren<QObject *>())
                if (child->inherits("QQuickMenu") && child->property("opened").toBool())
                    return child;
            return nullptr;
        }()));
        // A QPointer turns null when its item is destroyed, which is how a collected line is
        // noticed below.
        QList<QPointer<QQuickItem>> lines;
        for (int i = 0; i < menu->property("count").toInt(); ++i) {
            QQuickItem *line = nullptr;
            // itemAt belongs to the private menu class, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, line), Q_ARG(int, i));
            lines << line;
        }
        // The collector may dispose of an object with a deferred delete. Sending those events at
        // once makes sure that a line given up by the collector is really gone before the lines
        // are checked.
        qmlEngine(row)->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(menu->property("count").toInt(), int(expected.size()));
        QStringList shown;
        for (const QPointer<QQuickItem> &line : std::as_const(lines)) {
            QVERIFY(line);
            // A separator has no text; a submenu's line shows its menu's title.
            QObject *sub = line->property("subMenu").value<QObject *>();
            shown << (sub ? sub->property("title").toString() : line->property("text").toString());
        }
        QCOMPARE(shown, expected);
        // Waits until the menu has gone. Otherwise the search in the next round could find this
        // one still open and accept it without a new click.
        QMetaObject::invokeMethod(menu, "close");
        QTRY_VERIFY(!menu->property("visible").toBool());
    }
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

// Moving the selection scrolls only as far as needed to show its row; a row already in view,
// and clearing the selection, do not scroll.
void tst_MessageListScreens::scrollsToTheSelection()
{
    Palette::instance()->setDark(false);
    MessageListState state;
    state.setStore(store.get());
    MessageListState::Inputs in;
    in.visible = store->messages(MailboxKind::inbox, MailScope::everything());
    // Index 30 is selected below, so there must be at least 31 messages.
    QVERIFY(in.visible.size() > 30);
    state.setInputs(in);
    QQmlApplicationEngine engine;
    QStringList warnings;
    QQuickWindow *window = show(engine, state, 372, warnings);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QQuickItem *list = findList(window->contentItem());
    QVERIFY(list);
    const auto contentY = [list] { return list->property("contentY").toDouble(); };
    // Returns null for a row the view has not created, so a non-null result also shows that the
    // row was brought near the view.
    const auto rowItem = [list](int index) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item;
    };
    // Selects a row and waits for the scroll to settle; the view's top edge then.
    const auto select = [&](int index) {
        in.selectedID = index < 0 ? QString() : in.visible.at(index).id();
        state.setInputs(in);
        double last = contentY();
        for (int calm = 0; calm < 5;) {
            QTest::qWait(20);
            // One is added to both sides because qFuzzyCompare is unreliable for values at or near
            // zero, and contentY can be 0.
            calm = qFuzzyCompare(contentY() + 1, last + 1) ? calm + 1 : 0;
            last = contentY();
        }
        return last;
    };
    const double top = contentY();
    const double height = list->height();

    // Far below: the row comes up to the bottom edge, no further.
    const int far = 30;
    const double down = select(far);
    QVERIFY(down > top);
    QQuickItem *row = rowItem(far);
    QVERIFY(row);
    // A row's y and contentY share the coordinates of the list's content, so the view ends at
    // contentY plus height. The row's lower edge must meet that within one pixel.
    QVERIFY2(qAbs(row->y() + row->height() - (down + height)) <= 1,
             qPrintable(QStringLiteral("row ends at %1, view at %2").arg(row->y() + row->height()).arg(down + height)));
    // A row in view, and no selection: no scroll.
    QCOMPARE(select(far - 1), down);
    QCOMPARE(select(-1), down);
    // Above: the row comes down into view at the top edge (under its day heading, if it has one).
    const int above = 2;
    const double up = select(above);
    QVERIFY(up < down);
    row = rowItem(above);
    QVERIFY(row);
    // The row may not be cut off at the top, and less than 40 pixels may lie above it, which
    // leaves room for a heading. With the view at 100, y has to be from 99 to just under 140.
    QVERIFY(row->y() >= up - 1);
    QVERIFY2(row->y() - up < 40, qPrintable(QStringLiteral("row at %1, view at %2").arg(row->y()).arg(up)));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

// The row under a point of the window: the innermost item that carries the row's select signal.
static QQuickItem *rowAt(QQuickItem *item, QPointF point)
{
    // Children are tried before the item itself, which is what makes the innermost match win. The
    // point is converted into each child's own coordinates, and a child that is hidden or does not
    // contain it is skipped with its whole subtree.
    for (QQuickItem *child : item->childItems()) {
        const QPointF inChild = item->mapToItem(child, point);
        if (child->isVisible() && child->contains(inChild))
            if (QQuickItem *found = rowAt(child, inChild))
                return found;
    }
    // Null sends the search on to the next sibling one level up; the caller gets null if no row
    // lies under the point.
    return item->metaObject()->indexOfSignal("select(QString)") >= 0 ? item : nullptr;
}

void tst_MessageListScreens::rowClicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("selects");
    QTest::addColumn<bool>("opensMenu");
    // The two cases are opposites, so a button that both selects and opens the menu fails in
    // either one.
    QTest::addRow("primary") << Qt::LeftButton << true << false;
    QTest::addRow("secondary") << Qt::RightButton << false << true;
}

// One click selects the row; a secondary click opens its menu instead and selects nothing.
void tst_MessageListScreens::rowClicks()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, selects);
    QFETCH(bool, opensMenu);
    MessageListState state;
    QQmlApplicationEngine engine;
    QStringList warnings;
    QQuickWindow *window = showImportant(engine, state, warnings);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QPoint point(180, 280);
    QQuickItem *row = rowAt(window->contentItem(), point);
    QVERIFY(row);
    // The row is known here as a plain QQuickItem, so the signal is connected by its signature. It
    // must match the one that rowAt looks for.
    QSignalSpy selected(row, SIGNAL(select(QString)));
    QTest::mouseClick(window, button, Qt::NoModifier, point);
    QCOMPARE(selected.size(), selects ? 1 : 0);
    if (selects)
        QCOMPARE(selected.first().first().toString(), row->property("key").toString());
    // A menu that is still opening is visible before it counts as opened, so either state is
    // accepted. A row that has not created a menu counts as closed.
    bool menuOpen = false;
    for (QObject *child : row->findChildren<QObject *>())
        if (child->inherits("QQuickMenu"))
            menuOpen = menuOpen || child->property("opened").toBool() || child->property("visible").toBool();
    QCOMPARE(menuOpen, opensMenu);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

// Needs the full GUI application, unlike the other list tests, because real windows are shown.
QTEST_MAIN(tst_MessageListScreens)
#include "tst_MessageListScreens.moc"
