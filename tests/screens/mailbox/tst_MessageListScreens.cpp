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
#include <QQuickWindow>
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
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;

    // What the application model lists for a page and tab: the page's messages of the pile.
    QList<MessageSummary> visible(Page page, MailCategory tab) const
    {
        if (page == Page::starred)
            return store->starred(MailScope::everything());
        QList<MessageSummary> pile;
        for (const MessageSummary &m : store->messages(MailboxKind::inbox, MailScope::everything()))
            if (categorize(m, preferences->senderRules()) == tab)
                pile << m;
        return pile;
    }

private Q_SLOTS:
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
            const char *look = dark ? "dark" : "light";
            for (MailCategory tab : allMailCategories())
                QTest::addRow("inbox-%s-%s", qPrintable(rawValue(tab)), look)
                    << dark << Page::inbox << tab << 372 << QString();
            QTest::addRow("compact-%s", look) << dark << Page::inbox << MailCategory::updates << 250
                                              << QString();
            QTest::addRow("nomatch-%s", look) << dark << Page::inbox << MailCategory::important
                                              << 372 << QStringLiteral("zebra");
            QTest::addRow("sent-empty-%s", look) << dark << Page::sent << MailCategory::important
                                                 << 372 << QString();
        }
    }

    void pane()
    {
        QFETCH(bool, dark);
        QFETCH(Page, page);
        QFETCH(MailCategory, tab);
        QFETCH(int, width);
        QFETCH(QString, query);
        Palette::instance()->setDark(dark);
        MessageListState state;
        state.setStore(store.get());
        MessageListState::Inputs in;
        in.page = page;
        in.tab = tab;
        in.query = query;
        if (page == Page::inbox && query.isEmpty())
            in.visible = visible(page, tab);
        if (in.visible.size() > 1)
            in.selectedID = in.visible.at(1).id();
        state.setInputs(in);

        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QStringList warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings << error.toString();
        });
        engine.setInitialProperties({{"listState", QVariant::fromValue(&state)},
                                     {"paneWidth", width}});
        engine.load(QUrl::fromLocalFile(qEnvironmentVariable("SOLVANE_SOURCE_DIR")
                                        + QStringLiteral("/tests/screens/mailbox/ListWindow.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QString why;
        QVERIFY2(testing::grabAndKeep(window, QSize(width, 760),
                                      QStringLiteral("list-") + QString::fromLatin1(QTest::currentDataTag()),
                                      &why),
                 qPrintable(why));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }
};

QTEST_MAIN(tst_MessageListScreens)
#include "tst_MessageListScreens.moc"
