// The reader pane drawn under Xvfb, light and dark, kept as PNGs in the build tree.
#include "store/ActionsFixture.h"

#include "ReaderScenes.h"
#include "support/WebEngineTestMain.h"
#include "app/AppModel.h"
#include "app/Screenshot.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Symbols.h"
#include "platform/web/ReaderWebEngine.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>


using namespace solvane;
using namespace solvane::test;

class tst_ReaderScreens : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase()
    {
        usePrivateHomeAndTestCA(home);
        Symbols::useIconTheme();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        Motion::instance()->setReduceMotion(true);
    }

    void reader_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("dark");
        QTest::newRow("html-light") << true << false;
        QTest::newRow("html-dark") << true << true;
        QTest::newRow("plain-light") << false << false;
        QTest::newRow("plain-dark") << false << true;
    }

    void reader()
    {
        QFETCH(bool, html);
        QFETCH(bool, dark);
        clearCacheFolder();
        Palette::instance()->setDark(dark);
        StoreFixture f(fullMap());
        const ReaderScene scene = html ? htmlScene(f.account) : plainScene(f.account);
        cache(f, {scene});
        AppModel model(f.store.get(), f.preferences.get());
        model.setSelectedKey(scene.summary.id());

        QQuickView window;
        QStringList warnings;
        QVERIFY2(show(window, model, warnings), qPrintable(warnings.join(u'\n')));
        auto *web = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageWeb"));
        QVERIFY(web);
        QTRY_VERIFY(web->property("loaded").toBool());
        QString why;
        QVERIFY2(testing::grabAndKeep(&window, QSize(900, 720), QStringLiteral("reader-") + QTest::currentDataTag(), &why),
                 qPrintable(why));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // The readers of two messages share one web view; the second message's reader shows it
    // only once its own page has loaded, never with the first message's page still in it.
    void nextMessageNeverShowsThePrevious()
    {
        clearCacheFolder();
        StoreFixture f(fullMap());
        const ReaderScene first = htmlScene(f.account), second = plainScene(f.account);
        cache(f, {first, second});
        AppModel model(f.store.get(), f.preferences.get());
        model.setSelectedKey(first.summary.id());
        QQuickView window;
        QStringList warnings;
        QVERIFY2(show(window, model, warnings), qPrintable(warnings.join(u'\n')));
        auto *web = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageWeb"));
        QVERIFY(web);
        QTRY_VERIFY(web->property("loaded").toBool());
        const QString firstPage = web->property("document").toString();

        model.setSelectedKey(second.summary.id());
        QCOMPARE(window.rootObject()->findChildren<QQuickItem *>(QStringLiteral("messageWeb")), {web});
        QVERIFY(!web->property("loaded").toBool());
        QCOMPARE(web->opacity(), 0.0);
        QTRY_VERIFY(web->property("loaded").toBool());
        QVERIFY(web->property("document").toString() != firstPage);
        QCOMPARE(web->opacity(), 1.0);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

private:
    // The scenes' messages in the inbox, their bodies in the parsed cache.
    static void cache(StoreFixture &f, const QList<ReaderScene> &scenes)
    {
        QList<MessageSummary> inbox;
        for (const ReaderScene &scene : scenes)
            inbox.append(scene.summary);
        f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, inbox}}});
        for (const ReaderScene &scene : scenes)
            f.store->rememberParsed(scene.body, scene.summary.id());
    }

    // The reader area on the model, its QML warnings collected.
    static bool show(QQuickView &window, AppModel &model, QStringList &warnings)
    {
        QObject::connect(window.engine(), &QQmlEngine::warnings, &window, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings << error.toString();
        });
        window.engine()->addImportPath(QStringLiteral("qrc:/"));
        window.setInitialProperties({{QStringLiteral("appModel"), QVariant::fromValue(&model)}});
        window.setSource(QUrl(QStringLiteral("qrc:/ReaderAreaHarness.qml")));
        if (window.status() != QQuickView::Ready)
            return false;
        window.show();
        return true;
    }
};

SOLVANE_WEBENGINE_TEST_MAIN(tst_ReaderScreens)

#include "tst_ReaderScreens.moc"
