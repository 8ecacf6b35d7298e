// The reader pane drawn under Xvfb, light and dark, kept as PNGs in the build tree: messages,
// a failed load and its retry, the placeholder and the sibling-app button.
#include "store/ActionsFixture.h"

#include "ReaderScenes.h"
#include "support/WebEngineTestMain.h"
#include "app/AppModel.h"
#include "app/Screenshot.h"
#include "app/design/Motion.h"
#include "app/design/Palette.h"
#include "app/design/Symbols.h"
#include "app/design/Typeface.h"
#include "app/ManualClock.h"
#include "app/SiblingHandOff.h"
#include "platform/web/MessageDocuments.h"
#include "platform/web/ReaderWebEngine.h"
#include "screens/mailbox/MessageWebViewCoordinator.h"
#include "screens/mailbox/SiblingAppTexts.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>

using namespace solvane;
using namespace solvane::test;

// Each test builds the same chain: a StoreFixture filled with scenes, an AppModel on its store and
// preferences, and a QQuickView running the reader area on that model. Items are then found by
// object name or by the text they show, and most tests end by requiring that QML gave no warnings.
// Page loads finish in the event loop, so they are awaited with QTRY macros; a plain check right
// after a call demands that the change has already happened.
class tst_ReaderScreens : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase()
    {
        usePrivateHomeAndTestCA(home);
        Symbols::useIconTheme();
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded, so
        // it is set here and not in a test.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        // Set once for the whole run. Later checks expect an opacity of exactly 0 or 1 straight
        // after a change and leave no time for a fade.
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
        // The palette is one object for the whole process, so the mode outlives this test. A test
        // whose picture depends on it sets its own.
        Palette::instance()->setDark(dark);
        StoreFixture f(fullMap());
        const ReaderScene scene = html ? htmlScene(f.account) : plainScene(f.account);
        // The body goes into the parsed cache before the selection is made, so the reader can open
        // the message without fetching it.
        cache(f, {scene});
        AppModel model(f.store.get(), f.preferences.get());
        model.setSelectedKey(scene.summary.id());

        QQuickView window;
        QStringList warnings;
        QVERIFY2(show(window, model, warnings), qPrintable(warnings.join(u'\n')));
        // The web view is found by its object name, so renaming it in QML breaks most of the tests
        // here.
        auto *web = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageWeb"));
        QVERIFY(web);
        // The page loads asynchronously; a picture taken before this would miss the message body.
        QTRY_VERIFY(web->property("loaded").toBool());
        QString why;
        // The row's tag becomes part of the picture's name, as in "reader-html-dark", so the four
        // rows do not overwrite each other.
        QVERIFY2(testing::grabAndKeep(&window, QSize(900, 720), QStringLiteral("reader-") + QTest::currentDataTag(), &why),
                 qPrintable(why));
        // Checked last, so that warnings raised during loading and drawing count as well as those
        // from creation.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // The readers of two messages share one web view; the second message's reader shows it
    // only once its own page has loaded, never with the first message's page still in it. The
    // second opens as the first did: it is marked read, and its header is its own.
    void nextMessageNeverShowsThePrevious()
    {
        clearCacheFolder();
        StoreFixture f(fullMap());
        const ReaderScene first = htmlScene(f.account);
        ReaderScene second = plainScene(f.account);
        // Starts unread, so that the isSeen check near the end proves that opening the message
        // marked it.
        second.summary.isSeen = false;
        cache(f, {first, second});
        AppModel model(f.store.get(), f.preferences.get());
        model.setSelectedKey(first.summary.id());
        QQuickView window;
        QStringList warnings;
        QVERIFY2(show(window, model, warnings), qPrintable(warnings.join(u'\n')));
        auto *web = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageWeb"));
        QVERIFY(web);
        QTRY_VERIFY(web->property("loaded").toBool());
        // Kept for comparison: a page that finished loading but was still the first message's
        // would pass the loaded check alone.
        const QString firstPage = web->property("document").toString();

        model.setSelectedKey(second.summary.id());
        // Exactly one web view exists and it is the same object as before, so the second reader
        // has taken it over and not made its own.
        QCOMPARE(window.rootObject()->findChildren<QQuickItem *>(QStringLiteral("messageWeb")), {web});
        // No event loop runs between the selection and these two checks. The old page must
        // therefore be hidden within the setSelectedKey call itself, before another frame can be
        // drawn.
        QVERIFY(!web->property("loaded").toBool());
        QCOMPARE(web->opacity(), 0.0);
        QTRY_VERIFY(web->property("loaded").toBool());
        QVERIFY(web->property("document").toString() != firstPage);
        QCOMPARE(web->opacity(), 1.0);
        QVERIFY(f.store->message(second.summary.id())->isSeen);
        QVERIFY(textItem(window, second.summary.subject));
        // The lookup ignores visibility, so this asks for more than a hidden header: no item may
        // hold the first subject any longer.
        QVERIFY(!textItem(window, first.summary.subject));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // A mailbox page shown again is a new reader area over a selection made before it: the
    // selected message shows in it at once.
    void areaMadeAgainShowsTheSelection()
    {
        clearCacheFolder();
        StoreFixture f(fullMap());
        const ReaderScene scene = htmlScene(f.account);
        cache(f, {scene});
        AppModel model(f.store.get(), f.preferences.get());
        model.setSelectedKey(scene.summary.id());
        // The window is local to the loop body and goes at the end of each round, while the model
        // keeps its selection. The second round therefore creates a fresh reader area with no
        // change of selection to trigger it.
        for (int shown = 0; shown < 2; ++shown) {
            QQuickView window;
            QStringList warnings;
            QVERIFY2(show(window, model, warnings), qPrintable(warnings.join(u'\n')));
            QTRY_VERIFY(window.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageWeb")));
            // Looked up a second time because the waiting macro yields no pointer, just a pass or
            // a failure.
            auto *web = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageWeb"));
            QTRY_VERIFY(web->property("loaded").toBool());
            QVERIFY(textItem(window, scene.summary.subject));
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        }
    }

    // "Show images" reaches the shared web view: the page is published again with remote
    // images allowed, and shows once that load has finished.
    void showImagesLoadsThePageAgain()
    {
        clearCacheFolder();
        Palette::instance()->setDark(false);
        StoreFixture f(fullMap());
        const ReaderScene scene = htmlScene(f.account);
        cache(f, {scene});
        AppModel model(f.store.get(), f.preferences.get());
        model.setSelectedKey(scene.summary.id());
        QQuickView window;
        QStringList warnings;
        QVERIFY2(show(window, model, warnings), qPrintable(warnings.join(u'\n')));
        auto *web = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageWeb"));
        QVERIFY(web);
        QTRY_VERIFY(web->property("loaded").toBool());
        auto *coordinator = web->property("coordinator").value<MessageWebViewCoordinator *>();
        QVERIFY(coordinator && !coordinator->remoteImagesAllowed());
        // Permission for remote images is recorded per document URL, so the old URL is kept to
        // show that the click leads to a new one.
        const QUrl blocked = coordinator->documentUrl();
        QVERIFY(!ReaderWebEngine::documents().remoteAllowed(blocked));
        // The search compares the raw text property, so the markup is part of the string to find.
        QQuickItem *link = textItem(window, QStringLiteral("<u>Show images</u>"));
        QVERIFY(link && link->isVisible());
        // The middle of the link is converted to scene coordinates, which match those of the
        // window because the view's root sits at its origin.
        QTest::mouseClick(&window, Qt::LeftButton, {},
                          link->mapToScene(QPointF(link->width() / 2, link->height() / 2)).toPoint());
        // The click is delivered before mouseClick returns, so the permission and the new URL are
        // checked at once; the page itself is awaited below.
        QVERIFY(coordinator->remoteImagesAllowed());
        QVERIFY(coordinator->documentUrl() != blocked);
        QVERIFY(ReaderWebEngine::documents().remoteAllowed(coordinator->documentUrl()));
        QTRY_VERIFY(web->property("loaded").toBool());
        // The link has done its work once images are allowed. The item still exists and is hidden,
        // so the pointer found earlier remains usable.
        QVERIFY(!link->isVisible());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // A failed load, of the message or of its page, shows the failure and Try Again; Try Again
    // loads again where it failed, and the page shows.
    void failureAndTryAgain_data()
    {
        // False makes the fetch of the message fail; true lets the message load from the cache and
        // makes its page fail in the web view.
        QTest::addColumn<bool>("pageFails");
        QTest::newRow("message") << false;
        QTest::newRow("page") << true;
    }

    void failureAndTryAgain()
    {
        QFETCH(bool, pageFails);
        clearCacheFolder();
        Palette::instance()->setDark(false);
        StoreFixture f(fullMap());
        const ReaderScene scene = htmlScene(f.account);
        // Not on the server either: the message's own load fails.
        f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {scene.summary}}}});
        // With the body in the cache, the first stage succeeds and the failure can come from the
        // page alone.
        if (pageFails)
            f.store->rememberParsed(scene.body, scene.summary.id());
        AppModel model(f.store.get(), f.preferences.get());
        QQuickView window;
        QStringList warnings;
        QVERIFY2(show(window, model, warnings), qPrintable(warnings.join(u'\n')));
        // Selected after the window is up, unlike in the other page tests. In the page row the
        // document must be withdrawn before the event loop runs again, and show() would leave too
        // much happening in between.
        model.setSelectedKey(scene.summary.id());
        auto *web = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageWeb"));
        QVERIFY(web);
        if (pageFails) {
            // Its document goes before the engine asks for it, so the page's load fails.
            auto *coordinator = web->property("coordinator").value<MessageWebViewCoordinator *>();
            // The document is already published when the selection call returns, which is what
            // makes it possible to withdraw it in time.
            QVERIFY(coordinator && !coordinator->documentUrl().isEmpty());
            ReaderWebEngine::documents().release(coordinator->documentUrl());
        }
        QQuickItem *title = textItem(window, QStringLiteral("Couldn't open this message"));
        QVERIFY(title);
        // Longer than the five seconds a QTRY macro waits by default, since the failure has to
        // come back from the server or the web engine first.
        QTRY_VERIFY_WITH_TIMEOUT(title->isVisible(), 20000);
        auto *reader = web->property("shownReader").value<QQuickItem *>();
        QVERIFY(reader);
        // Each stage keeps its own reason: a failed page reports it on the web view, a failed
        // message on the view model of the reader shown.
        const QString why = pageFails ? web->property("failureText").toString()
                                      : reader->property("viewModel").value<QObject *>()->property("failureText").toString();
        QVERIFY(!why.isEmpty());
        // The reason is looked up by its text, so the test does not fix the wording, just that the
        // same words reach the screen.
        QQuickItem *detail = textItem(window, why);
        QVERIFY(detail && detail->isVisible());
        // The failure must not sit on top of a half-loaded page: the web view counts as not loaded
        // and is fully transparent.
        QVERIFY(!web->property("loaded").toBool());
        QCOMPARE(web->opacity(), 0.0);
        QString failed;
        QVERIFY2(testing::grabAndKeep(&window, QSize(900, 720), QStringLiteral("reader-failure-") + QTest::currentDataTag(), &failed),
                 qPrintable(failed));

        // The message is still absent from the server, so without this the retry would fail in the
        // same way. It comes after the failure so that the first load cannot find it.
        if (!pageFails)
            f.store->rememberParsed(scene.body, scene.summary.id()); // this time the load finds it
        auto *again = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("tryAgain"));
        QVERIFY(again && again->isVisible());
        QTest::mouseClick(&window, Qt::LeftButton, {},
                          again->mapToScene(QPointF(again->width() / 2, again->height() / 2)).toPoint());
        // One click has to recover from either failure, and afterwards the title is hidden, the
        // page opaque and the web view's reason cleared.
        QTRY_VERIFY(web->property("loaded").toBool());
        QVERIFY(!title->isVisible());
        QCOMPARE(web->opacity(), 1.0);
        QVERIFY(web->property("failureText").toString().isEmpty());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // A message that only the server search found, in no cached folder list, opens.
    void serverSearchResultOpens()
    {
        clearCacheFolder();
        Palette::instance()->setDark(false);
        StoreFixture f(fullMap());
        const ReaderScene scene = htmlScene(f.account);
        // The inbox is present but empty, so looking through the folder lists alone would not find
        // the message.
        f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {}}}});
        MailStore::ServerSearch search;
        search.query = QStringLiteral("january");
        search.results = {scene.summary};
        // The result is placed in the store directly, without running a search. It must be there
        // before the selection, because the key is resolved against what the store holds.
        f.store->setServerSearch(search);
        f.store->rememberParsed(scene.body, scene.summary.id());
        AppModel model(f.store.get(), f.preferences.get());
        model.setSelectedKey(scene.summary.id());
        QQuickView window;
        QStringList warnings;
        QVERIFY2(show(window, model, warnings), qPrintable(warnings.join(u'\n')));
        auto *web = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageWeb"));
        QVERIFY(web);
        QTRY_VERIFY(web->property("loaded").toBool());
        QQuickItem *subject = textItem(window, scene.summary.subject);
        QVERIFY(subject && subject->isVisible());
        // The placeholder exists even while a message is open, so the test checks that it is
        // hidden, not that it is missing.
        QQuickItem *nothing = textItem(window, QStringLiteral("Nothing open"));
        QVERIFY(nothing && !nothing->isVisible());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // The placeholder counts the unread inbox mail of every account, whatever the list's scope,
    // and follows it as it changes.
    void emptyReader_data()
    {
        QTest::addColumn<bool>("scoped");
        QTest::addColumn<bool>("unreadElsewhere");
        // Unread elsewhere without a scope is left out: the scoped row is the harder case, since
        // the unread message lies outside the list in view.
        QTest::newRow("all accounts read") << false << false;
        QTest::newRow("scoped, the other account unread") << true << true;
        QTest::newRow("scoped, all read") << true << false;
    }

    void emptyReader()
    {
        QFETCH(bool, scoped);
        QFETCH(bool, unreadElsewhere);
        clearCacheFolder();
        Palette::instance()->setDark(false);
        StoreFixture f(fullMap());
        // A second account without a session: its list is all this test needs.
        Account other = f.account;
        // The copy would otherwise share the first account's id, and the two snapshots below are
        // stored by id.
        other.id = QUuid::createUuid();
        other.email = QStringLiteral("other@example.org");
        f.store->setAccounts({f.account, other});
        // Relied on as already read: the rows where everything is read expect the caught-up text
        // with this message unchanged.
        MessageSummary read = plainScene(f.account).summary;
        MessageSummary elsewhere = htmlScene(other).summary;
        elsewhere.isSeen = !unreadElsewhere;
        f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {read}}}});
        f.store->setSnapshot(other.id, {fullMap(), {{MailboxKind::inbox, {elsewhere}}}});
        AppModel model(f.store.get(), f.preferences.get());
        // Limits the list to the first account, while the message that may be unread belongs to
        // the other one.
        if (scoped)
            model.setScope(MailScope::account(f.account.id));
        QQuickView window;
        QStringList warnings;
        QVERIFY2(show(window, model, warnings), qPrintable(warnings.join(u'\n')));
        QQuickItem *caughtUp = textItem(window, QStringLiteral("You're all caught up."));
        QQuickItem *link = textItem(window, QStringLiteral("Plan the rest of your day with Marlune \u2197"));
        QQuickItem *nothing = textItem(window, QStringLiteral("Nothing open"));
        // All three texts exist from the start and just their visibility changes, so the pointers
        // stay good for the checks after each change.
        QVERIFY(caughtUp && link && nothing);
        QCOMPARE(caughtUp->isVisible(), !unreadElsewhere);
        QCOMPARE(link->isVisible(), !unreadElsewhere); // no sibling app on this desktop
        QCOMPARE(nothing->isVisible(), unreadElsewhere);
        if (!unreadElsewhere) {
            QString why;
            QVERIFY2(testing::grabAndKeep(&window, QSize(900, 720), QStringLiteral("reader-caught-up"), &why), qPrintable(why));
            // New unread mail in any account ends it.
            MessageSummary arrived = elsewhere;
            // A uid of its own makes this a second message beside the first, not an update of it.
            arrived.uid = 99;
            arrived.isSeen = false;
            f.store->setSnapshot(other.id, {fullMap(), {{MailboxKind::inbox, {elsewhere, arrived}}}});
            // Checked without waiting: the placeholder has to follow the store within the
            // setSnapshot call.
            QVERIFY(nothing->isVisible());
            QVERIFY(!caughtUp->isVisible());
        } else {
            // Reading the other account's last unread message ends the wait.
            f.store->setRead(elsewhere, true);
            // The second account has no session, so no server reply can be behind this. The
            // store's own list changes as soon as setRead is called.
            QVERIFY(caughtUp->isVisible());
            QVERIFY(!nothing->isVisible());
        }
        // Another page is never caught up.
        model.setSection(Page::starred);
        // The row with unread mail elsewhere shows the switch, as it was caught up just before. In
        // the other rows the new message had already brought this text back.
        QVERIFY(nothing->isVisible());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // The sibling-app button: a toast for 2.4 s for each hand-off that worked, the compact card
    // under the button and no toast when the app is missing.
    void siblingButton_data()
    {
        // The two flags stand for what the desktop reports: whether the app is found, and whether
        // it is registered for its URL scheme. An empty toast means the card is expected instead.
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("handlesScheme");
        QTest::addColumn<QString>("toast");
        QTest::newRow("opened") << true << true << "Added to Marlune";
        QTest::newRow("copied and launched") << true << false << "Copied. Paste it into Marlune";
        QTest::newRow("not installed") << false << false << "";
    }

    void siblingButton()
    {
        QFETCH(bool, installed);
        QFETCH(bool, handlesScheme);
        QFETCH(QString, toast);
        clearCacheFolder();
        Palette::instance()->setDark(false);
        StoreFixture f(fullMap());
        const ReaderScene scene = htmlScene(f.account);
        const ReaderScene other = plainScene(f.account);
        cache(f, {scene, other});
        // Time stands still until the test moves it, so the toast's life can be measured to the
        // millisecond without waiting.
        auto clock = std::make_shared<ManualClock>();
        AppModel::Environment environment;
        environment.clock = clock;
        const QString desktopFile = QStringLiteral("/applications/") + siblingAppDesktopID();
        // The hooks below record into these lists by reference, so they are declared ahead of the
        // model that holds the hooks and outlive it.
        QStringList opened, launched, copied;
        // The desktop is replaced by functions that answer from the row's flags, so the result
        // does not depend on what is installed on the machine and no real program starts.
        environment.desktop.schemeHandler = [=](const QString &) { return handlesScheme ? siblingAppDesktopID() : QString(); };
        environment.desktop.findApplication = [=](const QString &) { return installed ? desktopFile : QString(); };
        environment.desktop.openUrl = [&opened](const QUrl &url) { opened << url.scheme(); return true; };
        environment.desktop.launch = [&launched](const QString &file) { launched << file; return true; };
        environment.desktop.copy = [&copied](const QString &text) { copied << text; return true; };
        AppModel model(f.store.get(), f.preferences.get(), environment);
        model.setSelectedKey(scene.summary.id());
        QQuickView window;
        QStringList warnings;
        QVERIFY2(show(window, model, warnings), qPrintable(warnings.join(u'\n')));
        auto *web = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageWeb"));
        QVERIFY(web);
        QTRY_VERIFY(web->property("loaded").toBool());
        // This finds the label, not the button around it; a click at its middle lands on the
        // button all the same.
        QQuickItem *button = textItem(window, QStringLiteral("Add to Marlune"));
        QVERIFY(button && button->isVisible());
        QObject *promo = nullptr;
        // A popup is a QObject and not a QQuickItem, so all objects are searched. The class name
        // alone could match other popups, and the card's title picks out the right one.
        for (QObject *object : window.rootObject()->findChildren<QObject *>())
            if (object->inherits("QQuickPopup") && textItem(object, SiblingAppTexts::promoTitle()))
                promo = object;
        QVERIFY(promo);
        QTest::mouseClick(&window, Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        // Where the scheme has a handler, a URL is opened and nothing is copied. The handler comes
        // first, so the copy is a fallback.
        QCOMPARE(opened, handlesScheme ? QStringList{"marlune"} : QStringList());
        // One copy in the "copied and launched" row and none in the other two; the next line ties
        // the launches to the same count.
        QCOMPARE(copied.size(), installed && !handlesScheme ? 1 : 0);
        QCOMPARE(launched.size(), copied.size());
        if (!toast.isEmpty()) {
            QVERIFY(model.hasToast());
            QCOMPARE(model.currentToast().message, toast);
            // This toast merely informs: there is nothing to undo, so it carries neither a button
            // nor a countdown.
            QVERIFY(!model.currentToast().hasAction() && !model.currentToast().hasCountdown());
            QVERIFY(!promo->property("opened").toBool());
            // The toast must survive 2399 ms and be gone after one more, at exactly 2400. Both
            // sides are tested, so a shorter or a longer time fails.
            clock->advance(std::chrono::milliseconds(2399));
            QVERIFY(model.hasToast());
            clock->advance(std::chrono::milliseconds(1));
            QVERIFY(!model.hasToast());
        } else {
            QVERIFY(!model.hasToast());
            // Opening may take a turn of the event loop, so the card is awaited, while the absence
            // of a toast was checked at once.
            QTRY_VERIFY(promo->property("opened").toBool());
            QQuickItem *title = textItem(promo, SiblingAppTexts::promoTitle());
            QVERIFY(title && title->isVisible());
            // A QFont holds its size in pixels or in points and reports -1 for the other.
            // Comparing both works whichever of the two Typeface sets.
            const QFont shown = title->property("font").value<QFont>(), compact = Typeface::font(14, QFont::DemiBold);
            QCOMPARE(shown.pixelSize(), compact.pixelSize());
            QCOMPARE(shown.pointSizeF(), compact.pointSizeF());
            QCOMPARE(shown.weight(), compact.weight());
            // Width and padding mark the compact form of the card; a change to the design has to
            // be made here as well.
            QCOMPARE(promo->property("width").toReal(), 280.0);
            QCOMPARE(promo->property("padding").toReal(), 18.0);
            // Under the button.
            QVERIFY(title->mapToScene(QPointF(0, 0)).y() > button->mapToScene(QPointF(0, button->height())).y());
            QString why;
            QVERIFY2(testing::grabAndKeep(&window, QSize(900, 720), QStringLiteral("reader-sibling-card"), &why), qPrintable(why));
            // The card was opened for this message: another one in the reader closes it.
            model.setSelectedKey(other.summary.id());
            // The button belongs to the message it was clicked for, so a card left open would
            // offer to hand over the wrong one.
            QTRY_VERIFY(!promo->property("opened").toBool());
            QVERIFY(textItem(window, other.summary.subject));
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

private:
    // The scenes' messages in the inbox, their bodies in the parsed cache.
    static void cache(StoreFixture &f, const QList<ReaderScene> &scenes)
    {
        // The summaries are gathered first so that a single snapshot carries the whole inbox, in
        // the order of the scenes.
        QList<MessageSummary> inbox;
        for (const ReaderScene &scene : scenes)
            inbox.append(scene.summary);
        f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, inbox}}});
        // Bodies are stored under the id of their summary, the same value the tests pass to
        // setSelectedKey.
        for (const ReaderScene &scene : scenes)
            f.store->rememberParsed(scene.body, scene.summary.id());
    }

    // The first item under `root` that shows `text`.
    static QQuickItem *textItem(QObject *root, const QString &text)
    {
        // The whole text has to match. Items without a text property yield an empty string, and
        // hidden items are found too, so callers that care about visibility check it themselves.
        for (QQuickItem *item : root->findChildren<QQuickItem *>())
            if (item->property("text").toString() == text)
                return item;
        // Null means no item shows the text; callers either test for it before using the result or
        // expect it.
        return nullptr;
    }
    static QQuickItem *textItem(QQuickView &window, const QString &text)
    {
        // Works once show() has succeeded, since the view has no root object before its source is
        // loaded.
        return textItem(window.rootObject(), text);
    }

    // The reader area on the model, its QML warnings collected.
    static bool show(QQuickView &window, AppModel &model, QStringList &warnings)
    {
        // Connected before the source is set, because errors in the QML are reported while it
        // loads. The caller prints the collected lines when this function returns false.
        QObject::connect(window.engine(), &QQmlEngine::warnings, &window, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings << error.toString();
        });
        window.engine()->addImportPath(QStringLiteral("qrc:/"));
        // Initial properties are applied when the root object is created, so they have to be in
        // place before setSource.
        window.setInitialProperties({{QStringLiteral("appModel"), QVariant::fromValue(&model)}});
        window.setSource(QUrl(QStringLiteral("qrc:/ReaderAreaHarness.qml")));
        // A qrc URL loads synchronously, so the status is already final here and a failure needs
        // no waiting.
        if (window.status() != QQuickView::Ready)
            return false;
        window.show();
        return true;
    }
};

SOLVANE_WEBENGINE_TEST_MAIN(tst_ReaderScreens)

#include "tst_ReaderScreens.moc"
