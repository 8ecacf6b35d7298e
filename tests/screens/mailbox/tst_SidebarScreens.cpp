/*
 * Renders one QML window per data row and checks that the grab succeeds, that the engine raised no
 * QML warning and that the expected texts are among the visible ones. For each row screen() builds
 * preferences, a store and a model, brings them into the named setting and only then loads the
 * window, so the first frame already shows that setting. The rows share the temporary home, one
 * defaults file and the Motion and Palette singletons, so whatever a row depends on there is set
 * again or set once for all. SOLVANE_SOURCE_DIR has to point at the source tree, from which the
 * QML file is read.
 */
#include "app/Screenshot.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Symbols.h"
#include "app/AppModel.h"
#include "model/Preferences.h"
#include "platform/UserDefaults.h"
#include "store/MailStore.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;

// The sidebar over the demo mailboxes (three Gmail accounts, Zoho, iCloud, Onet), unfolded and
// folded, scoped, with an account's problem and without accounts; the subscriptions page with
// and without senders; light and dark. The PNGs stay in the build tree to be looked at.
class tst_SidebarScreens : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        Symbols::useIconTheme();
        // The Qt Quick Controls style has to be chosen before any QML that imports the controls is
        // loaded, so it is set here and not in screen().
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        Motion::instance()->setReduceMotion(true);
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("shows"); // among the texts drawn
        // The fixed titles and the shortcut hints in the desktop's own form.
        const QStringList sidebarTexts{"New Message", "Ctrl+N", "Inboxes", "Add Inbox", "Settings", "Ctrl+,"};
        // Two looks with six sidebar and three subscriptions settings each give 18 rows. The tag,
        // "sidebar-folded-dark" for example, is also the name handed to grabAndKeep(), so tags
        // must stay unique.
        for (bool dark : {false, true}) {
            const char *look = dark ? "dark" : "light";
            // qstrcmp() gives 0 for equal strings, so each setting but "empty" takes the first
            // list, and "empty" expects just two texts.
            for (const char *setting : {"unfolded", "folded", "scoped", "problem", "adding", "empty"})
                QTest::addRow("sidebar-%s-%s", setting, look)
                    << dark << "sidebar" << setting
                    << (qstrcmp(setting, "empty") ? sidebarTexts : QStringList{"Inboxes", "Add Inbox"});
            // Here the equal case is the one with texts: only "problem" names some. The other two
            // settings pass an empty list and rest on the grab and on the absence of warnings.
            for (const char *setting : {"unfolded", "problem", "empty"})
                QTest::addRow("subscriptions-%s-%s", setting, look)
                    << dark << "subscriptions" << setting
                    << (qstrcmp(setting, "problem") ? QStringList()
                                                    : QStringList{"Try Again", "Finish on their page",
                                                                  "Unsubscribed", "Archive All"});
        }
    }

    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(QString, view);
        QFETCH(QString, setting);
        Palette::instance()->setDark(dark);
        const bool empty = setting == QLatin1String("empty");
        // The order of these locals matters: they are destroyed in reverse, so the engine and its
        // window go before the model they show, and the model before the store and preferences it
        // points to.
        Preferences preferences;
        MailStore store(&preferences, !empty);
        AppModel::Environment environment;
        environment.defaults = std::make_shared<UserDefaults>(home.filePath(QStringLiteral("defaults.conf")));
        AppModel model(&store, &preferences, environment);
        // The defaults file is the same for all rows and folds are stored in it. Without this
        // reset the fold made by "folded" would still be there in "scoped".
        model.setCollapsedProviders({});
        const QList<Account> accounts = store.orderedAccounts();
        if (setting == QLatin1String("folded"))
            model.setCollapsedProviders({QStringLiteral("gmail")});
        if (setting == QLatin1String("scoped") && accounts.size() > 1)
            model.selectScope(MailScope::account(accounts.at(1).id));
        if (setting == QLatin1String("problem") && accounts.size() > 3) {
            store.setProblem(accounts.at(3).id, QStringLiteral("The server refused the password."));
            // A sender left, one on its page, one that failed.
            const QList<Subscription> subs = store.subscriptions(MailScope::everything());
            // The three states supply the texts the "problem" row looks for: the first sender
            // gives "Finish on their page", the second "Try Again", the third "Unsubscribed".
            // "Archive All" comes with the first and the third.
            if (subs.size() > 2) {
                store.setUnsubscribeState(subs.at(0).email, UnsubscribeState::finishOnPage());
                store.setUnsubscribeState(subs.at(1).email, UnsubscribeState::failed(
                    QStringLiteral("The sender's list didn't answer. Try again later.")));
                store.markUnsubscribed(subs.at(2).email);
            }
        }
        if (setting == QLatin1String("adding"))
            model.setAddingAccount(true);
        else
            model.showPage(view == QLatin1String("subscriptions") ? Page::subscriptions : Page::inbox);

        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QStringList warnings;
        // Connected before load(), so warnings raised while the window is being created are
        // collected too.
        connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings << error.toString();
        });
        // Initial properties reach the root object only if they are set before load().
        engine.setInitialProperties({{"model", QVariant::fromValue(&model)}, {"view", view}});
        engine.load(QUrl::fromLocalFile(qEnvironmentVariable("SOLVANE_SOURCE_DIR")
                                        + QStringLiteral("/tests/screens/mailbox/SidebarWindow.qml")));
        // load() returns nothing; a QML file that fails to load shows up as an empty list of root
        // objects, on which first() must not be called.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QString why;
        QVERIFY2(testing::grabAndKeep(window, QSize(view == QLatin1String("sidebar") ? 236 : 860, 760),
                                      QString::fromLatin1(QTest::currentDataTag()), &why),
                 qPrintable(why));
        // Checked after the grab, so that bindings first evaluated while the window is laid out
        // and drawn count as well.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        QStringList drawn;
        shownTexts(window->contentItem(), drawn);
        QFETCH(QStringList, shows);
        // The list's contains() compares whole strings: "Inboxes" is found only if some text item
        // shows exactly that, not as part of a longer text.
        for (const QString &text : shows)
            QVERIFY2(drawn.contains(text), qPrintable(text + QStringLiteral(" is not among: ") + drawn.join(u'|')));
    }

private:
    // The texts of the text items that are shown, the buttons' titles among them.
    static void shownTexts(QQuickItem *item, QStringList &texts)
    {
        // isVisible() is also false when an ancestor is hidden, so the whole subtree can be left
        // out here. Opacity and clipping are not looked at.
        if (!item->isVisible())
            return;
        // Asking by class name needs no private Qt header and also matches types derived from
        // QQuickText, such as the controls' Label.
        if (item->inherits("QQuickText"))
            texts << item->property("text").toString();
        for (QQuickItem *child : item->childItems())
            shownTexts(child, texts);
    }
};

QTEST_MAIN(tst_SidebarScreens)
#include "tst_SidebarScreens.moc"
