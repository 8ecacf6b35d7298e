/*
 * Checks the rules that decide what a message page may navigate to and request, as plain function
 * calls without a browser engine. Tables feed decideNavigation() and RemoteContentGuard::allows()
 * with one address and one request type per row. The last test follows addresses through
 * MessageDocuments, from publishing to release, since the permission for remote content is kept
 * there per document.
 */
#include "platform/web/MessageDocuments.h"
#include "platform/web/NavigationRule.h"
#include "platform/web/RemoteContentGuard.h"

#include <QTest>

using namespace solvane;
using Request = QWebEngineNavigationRequest;
using Info = QWebEngineUrlRequestInfo;

class tst_NavigationRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void navigation_data()
    {
        // A row states two separate results: whether the view itself loads the address, and which
        // link goes out to be opened. No row has both, and many have neither. An empty "opened"
        // stands for no link.
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<Request::NavigationType>("type");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QUrl>("opened");

        // The same address that navigation() passes as the view's current document. A row with 6
        // in its place is therefore another document, even though the scheme matches.
        const QUrl own("solvane-message:7");
        QTest::newRow("own load") << own << Request::TypedNavigation << true << true << QUrl();
        QTest::newRow("own load as other") << own << Request::OtherNavigation << true << true << QUrl();
        QTest::newRow("own document in a frame") << own << Request::OtherNavigation << false << false << QUrl();
        QTest::newRow("another document") << QUrl("solvane-message:6") << Request::OtherNavigation << true << false << QUrl();
        // The address alone doesn't decide: the view's own document is accepted as a typed or
        // other navigation in the main frame, but refused as a click or a reload.
        QTest::newRow("own document clicked") << own << Request::LinkClickedNavigation << true << false << QUrl();
        QTest::newRow("own document reloaded") << own << Request::ReloadNavigation << true << false << QUrl();
        QTest::newRow("https click") << QUrl("https://a.example/x") << Request::LinkClickedNavigation << true
                                     << false << QUrl("https://a.example/x");
        // QUrl lowercases the scheme when it parses, hence "http" in the expected link. The row
        // also shows that a click inside a frame is passed on like one in the main frame.
        QTest::newRow("HTTP click, any case") << QUrl("HTTP://a.example/") << Request::LinkClickedNavigation << false
                                              << false << QUrl("http://a.example/");
        QTest::newRow("mailto click") << QUrl("mailto:a@b.example") << Request::LinkClickedNavigation << true
                                      << false << QUrl("mailto:a@b.example");
        // From here on web addresses arrive without a click, through a refresh, a redirect, a form
        // or the history. They are neither loaded nor opened, so a message can't start the browser
        // by itself.
        QTest::newRow("refresh to http") << QUrl("http://a.example/") << Request::OtherNavigation << true << false << QUrl();
        QTest::newRow("redirect") << QUrl("https://a.example/") << Request::RedirectNavigation << true << false << QUrl();
        QTest::newRow("form") << QUrl("https://a.example/f") << Request::FormSubmittedNavigation << true << false << QUrl();
        QTest::newRow("frame to data") << QUrl("data:text/html,x") << Request::OtherNavigation << false << false << QUrl();
        QTest::newRow("file") << QUrl("file:///etc/passwd") << Request::OtherNavigation << true << false << QUrl();
        // A click is not enough either: the scheme has to be one that may be opened.
        QTest::newRow("ftp click") << QUrl("ftp://a.example/f") << Request::LinkClickedNavigation << true << false << QUrl();
        QTest::newRow("custom scheme") << QUrl("x-app:open") << Request::OtherNavigation << true << false << QUrl();
        QTest::newRow("about:blank") << QUrl("about:blank") << Request::OtherNavigation << true << false << QUrl();
        QTest::newRow("back") << QUrl("https://a.example/") << Request::BackForwardNavigation << true << false << QUrl();
    }

    void navigation()
    {
        QFETCH(QUrl, url);
        QFETCH(Request::NavigationType, type);
        QFETCH(bool, mainFrame);
        QFETCH(bool, accept);
        QFETCH(QUrl, opened);
        const NavigationDecision decision = decideNavigation(url, type, mainFrame, QUrl("solvane-message:7"));
        QCOMPARE(decision.accept, accept);
        // value_or() turns a missing link into the empty URL that the table uses for "nothing
        // opened".
        QCOMPARE(decision.openLink.value_or(QUrl()), opened);
    }

    void nothingLoadsBeforeTheViewHasADocument()
    {
        // Both addresses are empty and thus equal, so a bare comparison of the two would accept
        // this load.
        QVERIFY(!decideNavigation(QUrl(), Request::TypedNavigation, true, QUrl()).accept);
    }

    void newWindow()
    {
        // The same address gives a link or nothing depending on the flag alone. The last case has
        // the flag set and fails on its scheme.
        QCOMPARE(linkForNewWindow(QUrl("https://a.example/"), true), std::optional(QUrl("https://a.example/")));
        QCOMPARE(linkForNewWindow(QUrl("https://a.example/"), false), std::nullopt);
        QCOMPARE(linkForNewWindow(QUrl("javascript:alert(1)"), true), std::nullopt);
    }

    void requests_data()
    {
        // Both columns hold the expected answer of allows(), true meaning the request goes
        // through: "blocked" while remote content is off, "allowed" while it is on.
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<Info::ResourceType>("type");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("the document") << QUrl("solvane-message:1") << Info::ResourceTypeMainFrame << true << true;
        QTest::newRow("a document in a frame") << QUrl("solvane-message:1") << Info::ResourceTypeSubFrame << false << false;
        QTest::newRow("data image") << QUrl("data:image/gif;base64,AA") << Info::ResourceTypeImage << true << true;
        // Images, style sheets and fonts over http or https are the rows where the two answers
        // differ. Scripts, frames, media and the rest stay refused even with remote content on.
        QTest::newRow("http image") << QUrl("http://a.example/p.gif") << Info::ResourceTypeImage << false << true;
        QTest::newRow("https style sheet") << QUrl("https://a.example/s.css") << Info::ResourceTypeStylesheet << false << true;
        QTest::newRow("https font") << QUrl("https://a.example/f.woff") << Info::ResourceTypeFontResource << false << true;
        QTest::newRow("script") << QUrl("https://a.example/s.js") << Info::ResourceTypeScript << false << false;
        QTest::newRow("frame") << QUrl("https://a.example/") << Info::ResourceTypeSubFrame << false << false;
        QTest::newRow("media") << QUrl("https://a.example/v.mp4") << Info::ResourceTypeMedia << false << false;
        QTest::newRow("prefetch") << QUrl("https://a.example/") << Info::ResourceTypePrefetch << false << false;
        QTest::newRow("favicon") << QUrl("https://a.example/i.ico") << Info::ResourceTypeFavicon << false << false;
        QTest::newRow("ping") << QUrl("https://a.example/p") << Info::ResourceTypePing << false << false;
        QTest::newRow("web socket") << QUrl("wss://a.example/") << Info::ResourceTypeWebSocket << false << false;
        // The right resource type with a scheme other than http or https, so the type by itself
        // doesn't open the way.
        QTest::newRow("ftp image") << QUrl("ftp://a.example/p.gif") << Info::ResourceTypeImage << false << false;
        QTest::newRow("file image") << QUrl("file:///etc/p.gif") << Info::ResourceTypeImage << false << false;
    }

    void requests()
    {
        QFETCH(QUrl, url);
        QFETCH(Info::ResourceType, type);
        QFETCH(bool, blocked);
        QFETCH(bool, allowed);
        QCOMPARE(RemoteContentGuard::allows(url, type, false), blocked);
        QCOMPARE(RemoteContentGuard::allows(url, type, true), allowed);
    }

    void documentsAnswerOnlyWhilePublished()
    {
        MessageDocuments documents;
        // The same HTML is published twice and gets two addresses. The permission belongs to the
        // address, so one copy can be allowed while the other stays blocked.
        const QUrl blocked = documents.publish(QStringLiteral("<p>a</p>"), false);
        const QUrl allowed = documents.publish(QStringLiteral("<p>a</p>"), true);
        QVERIFY(blocked != allowed);
        QVERIFY(!documents.remoteAllowed(blocked));
        QVERIFY(documents.remoteAllowed(allowed));
        // A page elsewhere that names a published document gains nothing.
        QVERIFY(!documents.remoteAllowed(QUrl("https://a.example/" + allowed.path())));
        // A released address loses its permission at once, while the other document remains and
        // keeps the count at 1.
        documents.release(allowed);
        QVERIFY(!documents.remoteAllowed(allowed));
        QCOMPARE(documents.count(), 1);
        // "é" takes 2 bytes in UTF-8, so this text is just over the limit in bytes but only about
        // half of it in characters. A limit that counted characters would let it pass. An empty
        // address is the sign of refusal.
        QVERIFY(documents.publish(QString(MessageDocuments::maximumBytes / 2 + 1, u'é'), false).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_NavigationRule)
#include "tst_NavigationRule.moc"
