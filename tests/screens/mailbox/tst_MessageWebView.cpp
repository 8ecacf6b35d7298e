/*
 * Drives the real web view in an exposed QQuickView and checks which documents it loads, what it
 * requests from the network and where its links go. init() builds a new window for each test row
 * and finds the view and its coordinator; show() then hands over a document. Loading is
 * asynchronous, so tests poll coordinator->loaded() before they judge anything. RequestLog plays
 * the remote host, LoadLog records the loads the view reports, and a stub browser's log shows the
 * links that left the program. cleanup() destroys the window and expects the shared document store
 * to be empty.
 */
#include "platform/web/MessageDocuments.h"
#include "platform/web/ReaderWebEngine.h"
#include "screens/mailbox/MessageWebViewCoordinator.h"
#include "screens/mailbox/ReaderDocument.h"

#include "HTTPSPeer.h"
#include "RemoteVectors.h"
#include "support/WebEngineTestMain.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QNativeGestureEvent>
#include <QPointingDevice>

#include <memory>

using namespace solvane;

namespace {

// An HTTP server on 127.0.0.1 that answers everything with a small body and logs each request
// path and each connection, so a test sees every attempt of the page to reach the network.
class RequestLog : public QObject
{
public:
    // Listens on a port the system picks, so base() has a usable address once the constructor has
    // run.
    RequestLog()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // Drains the queue, so connections that arrive together are counted one by one. A
            // socket that is opened but never sends a request raises the count as well.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                ++connections;
                // With the socket as context object, this handler goes away together with the
                // socket.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    QStringList paths;
    int connections = 0;

private:
    // TCP may deliver half a request or several at once, so bytes collect per socket and each pass
    // takes one complete header block, up to its blank line. "GET /a.css HTTP/1.1" splits at the
    // spaces into three parts, and the second, "/a.css", is logged. A rest without a blank line
    // waits for the next readyRead.
    void answer(QTcpSocket *socket)
    {
        QByteArray &pending = buffers[socket];
        pending += socket->readAll();
        while (true) {
            const qsizetype end = pending.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> line = pending.left(pending.indexOf("\r\n")).split(' ');
            // Drops the headers and the four bytes of the blank line. What follows counts as the
            // start of the next request, so a request with a body has no place here.
            pending.remove(0, end + 4);
            const QString path = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
            paths.append(path);
            const QByteArray type = path.endsWith(QLatin1String(".css")) ? "text/css" : "image/gif";
            const QByteArray body = type == "text/css"
                ? QByteArray("p { color: black }")
                : QByteArray::fromBase64("R0lGODlhAQABAAAAACH5BAEKAAEALAAAAAABAAEAAAICTAEAOw==");
            // The length tells the browser where the body ends while the connection stays open for
            // more requests. With no-store a later load has to ask again instead of using a cached
            // copy, so it shows up in the log.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nCache-Control: no-store\r\n\r\n" + body);
        }
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> buffers;
};

// Every load the view reports.
class LoadLog : public QObject
{
    Q_OBJECT

public:
    QList<QWebEngineLoadingInfo> loads;

public Q_SLOTS:
    // A declared slot, because the tests connect to it by SIGNAL and SLOT strings, which are
    // looked up by name in the meta-object.
    void record(const QWebEngineLoadingInfo &info) { loads.append(info); }
};

} // namespace

class tst_MessageWebView : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickView> window;
    QTemporaryDir temp;
    // One log per test row: the browser runs apart from the test and may write late.
    int row = 0;
    // init() raises the row number before it asks for this path, so the first row writes
    // browser-1.log and a late write from one row can't turn up in the next row's log.
    QString browserLog() const { return temp.filePath(QStringLiteral("browser-%1.log").arg(row)); }
    // Both pointers are borrowed from the window's object tree. init() sets them anew for each
    // row, and they dangle once cleanup() has reset the window.
    QQuickItem *view = nullptr;
    MessageWebViewCoordinator *coordinator = nullptr;

    // Sets the permission before the document, so it is in place when the new document arrives.
    // The other way round, the new document would briefly meet the permission of the one before
    // it.
    void show(const QString &html, bool remote)
    {
        view->setProperty("remoteImagesAllowed", remote);
        view->setProperty("document", html);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(temp.isValid());
    }

    void init()
    {
        ++row;
        // Comes before any page exists, so a link opened during this row can't reach a real
        // browser or an earlier log.
        testing::HTTPSPeer::installBrowserStub(browserLog());
        window = std::make_unique<QQuickView>();
        window->engine()->addImportPath(QStringLiteral("qrc:/"));
        window->setResizeMode(QQuickView::SizeRootObjectToView);
        window->resize(800, 600);
        window->setSource(QUrl(QStringLiteral("qrc:/MessageWebViewHarness.qml")));
        // A status other than Ready doesn't have to come with an error, and first() must not be
        // called on an empty list.
        QVERIFY2(window->status() == QQuickView::Ready, qPrintable(window->errors().isEmpty() ? QString()
                                                                   : window->errors().first().toString()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Looks the view up by its objectName in the harness. A missing item gives null here, and
        // a property of another type gives null below, hence the check after each.
        view = window->rootObject()->findChild<QQuickItem *>(QStringLiteral("web"));
        QVERIFY(view);
        coordinator = view->property("coordinator").value<MessageWebViewCoordinator *>();
        QVERIFY(coordinator);
    }

    void cleanup()
    {
        // Goes first, because the view holds its document as long as it lives. QTest calls
        // cleanup() after a failed row too, so a row that stops early doesn't leave its window to
        // the next.
        window.reset();
        // Every document a view published goes with it.
        QCOMPARE(ReaderWebEngine::documents().count(), 0);
    }

    void everySettingTaken()
    {
        // An entry in the returned list fails the test, and the comparison then prints what was
        // returned.
        QCOMPARE(ReaderWebEngine::configure(view->property("settings").value<QObject *>()), QStringList());
        QVERIFY(ReaderWebEngine::profile()->isOffTheRecord());
    }

    // Shows one message twice, first blocked and then allowed. The first half proves silence, the
    // second proves that the same addresses do produce requests, without which an empty log would
    // mean little.
    void remoteContentWaitsForShowImages()
    {
        RequestLog log;
        const QString message = vectorsMessage(log.base());
        show(readerDocument(message, std::nullopt, false), false);
        QTRY_VERIFY(coordinator->loaded());
        QVERIFY(!coordinator->lastLoadedHTML()->isEmpty());
        // Meaningful only after loaded(), since an unread page has had no chance to ask for
        // anything. Connections are checked apart from paths because a browser can open a socket
        // ahead of time and send nothing.
        QCOMPARE(log.paths, QStringList());
        QCOMPARE(log.connections, 0);

        // "Show images": the same message, now allowed.
        show(readerDocument(message, std::nullopt, true), true);
        QTRY_VERIFY(coordinator->loaded());
        // Polls for each path, as images may still be on their way when the page counts as loaded.
        // The loop after it checks the other direction: a request outside imageVectors fails the
        // test even with images allowed.
        for (const QString &path : imageVectors)
            QTRY_VERIFY2(log.paths.contains(path), qPrintable(path));
        for (const QString &path : std::as_const(log.paths))
            QVERIFY2(imageVectors.contains(path), qPrintable(QStringLiteral("unexpected request ") + path));
        QCOMPARE(view->property("url").toUrl(), coordinator->documentUrl());
    }

    void eachDocumentLoadsOnce()
    {
        LoadLog loads;
        // The view is known here just as a QQuickItem, so its signal has to be named by string. A
        // misspelt signature shows up at run time alone, as a false return value.
        QVERIFY(connect(view, SIGNAL(loadingChanged(QWebEngineLoadingInfo)), &loads,
                        SLOT(record(QWebEngineLoadingInfo))));
        // Counts the successes, because the view also reports other states of the same load, such
        // as its start.
        const auto succeeded = [&loads] {
            return std::count_if(loads.loads.begin(), loads.loads.end(), [](const QWebEngineLoadingInfo &info) {
                return info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
            });
        };
        const QString message = QStringLiteral("<p>Hello</p>");
        show(readerDocument(message, std::nullopt, false), false);
        QTRY_COMPARE(succeeded(), 1);
        // The same document again (the reader redrawn for a hover, a toast): no reload.
        const QUrl first = coordinator->documentUrl();
        show(readerDocument(message, std::nullopt, false), false);
        QCOMPARE(coordinator->documentUrl(), first);
        // The remote-image decision changes the document: it loads again, at once.
        show(readerDocument(message, std::nullopt, true), true);
        // The flag is part of both the page text and the view's permission, so the unchanged
        // message still gets a new address.
        QVERIFY(coordinator->documentUrl() != first);
        QTRY_COMPARE(succeeded(), 2);
        QVERIFY(coordinator->loaded());
        // Two documents were published in this test, so a count of 1 shows that the first was
        // released when the second replaced it.
        QCOMPARE(ReaderWebEngine::documents().count(), 1);
    }

    void guardHoldsBehindAnOpenPolicy()
    {
        // A page whose own policy lets remote content in, for a message whose images are not
        // allowed: the request guard alone keeps everything in.
        RequestLog log;
        // The two flags differ on purpose: true goes into the page's own policy, false into the
        // view's permission. Passing the same value twice would leave the guard untested, since
        // the page would already block its own requests.
        show(readerDocument(vectorsMessage(log.base()), std::nullopt, true), false);
        QTRY_VERIFY(coordinator->loaded());
        QCOMPARE(log.paths, QStringList());
    }

    void largeMessageShownInFull()
    {
        // 2.5 MB of inlined image data, then a marker that only the complete document holds.
        const QString image = QString::fromLatin1(QByteArray(1'900'000, 'x').toBase64());
        const QString message = QStringLiteral("<p>Photos</p><img src=\"data:image/png;base64,") + image
            + QStringLiteral("\"><title>end of the message</title>");
        // Base64 writes 4 characters for every 3 bytes, so 1,900,000 bytes become 2,533,336
        // characters. That is past the 2 MB that Qt WebEngine's setHtml() can show.
        QVERIFY(message.size() > 2'500'000);
        show(readerDocument(message, std::nullopt, false), false);
        // Parsing this much takes longer than a small page, so the wait may last 30 seconds
        // instead of the default 5.
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->loaded(), 30000);
        QCOMPARE(view->property("title").toString(), QStringLiteral("end of the message"));
    }

    void linksGoOutAndThePageStays_data()
    {
        // The links are stacked blocks 80 pixels high, and y is the middle of one: 40 for the
        // first, 120 for the second, up to 360 for the fifth. An empty URL in the other column
        // means the click must open nothing.
        QTest::addColumn<int>("y");
        QTest::addColumn<QUrl>("opened");
        QTest::newRow("https") << 40 << QUrl("https://example.invalid/clicked?a=1&b=2");
        QTest::newRow("mailto") << 120 << QUrl("mailto:someone@example.invalid");
        QTest::newRow("new window") << 200 << QUrl("https://example.invalid/blank");
        QTest::newRow("ftp does nothing") << 280 << QUrl();
        QTest::newRow("own scheme does nothing") << 360 << QUrl();
    }

    void linksGoOutAndThePageStays()
    {
        QFETCH(int, y);
        QFETCH(QUrl, opened);
        const QString block = QStringLiteral("style=\"display:block;height:80px;margin:0\"");
        // The negative margins cancel the page's own spacing, so the first block starts at the top
        // edge and the y values of the table hit their links. The arg() call with two values fills
        // all the %1 and the %2 in one pass. The "&amp;" is HTML for the plain "&" in the expected
        // address.
        const QString links = QStringLiteral("<div style=\"margin:-26px -32px\">"
                                             "<a %1 href=\"https://example.invalid/clicked?a=1&amp;b=2\">web</a>"
                                             "<a %1 href=\"mailto:someone@example.invalid\">mail</a>"
                                             "<a %1 target=\"_blank\" href=\"https://example.invalid/blank\">new</a>"
                                             "<a %1 href=\"ftp://example.invalid/file\">ftp</a>"
                                             "<a %1 href=\"%2:1\">own</a></div>")
                                  .arg(block, QString::fromLatin1(MessageDocuments::scheme));
        show(readerDocument(links, std::nullopt, false), false);
        QTRY_VERIFY(coordinator->loaded());
        const QUrl page = view->property("url").toUrl();
        // The spy and the load log are attached after the page has loaded, so they hold just what
        // the click causes.
        QSignalSpy clicked(coordinator, &MessageWebViewCoordinator::linkActivated);
        LoadLog loads;
        QVERIFY(connect(view, SIGNAL(loadingChanged(QWebEngineLoadingInfo)), &loads,
                        SLOT(record(QWebEngineLoadingInfo))));
        // The engine takes input only once it has drawn the page.
        QTRY_VERIFY(!window->grabWindow().isNull());
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(100, y));
        if (opened.isValid()) {
            QTRY_COMPARE(clicked.size(), 1);
            QCOMPARE(clicked.first().first().toUrl(), opened);
            // The signal shows that the coordinator passed the link on; the stub's log shows that
            // it reached a browser. The log is polled because the stub writes it from its own
            // process.
            QTRY_COMPARE(testing::HTTPSPeer::openedPages(browserLog()), QStringList{opened.toString(QUrl::FullyEncoded)});
        } else {
            // A click that must do nothing: a second, good click proves the first was seen.
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(100, 40));
            // Exactly one signal, carrying the good link, proves the first click was swallowed.
            // Had it been passed on, its address would come first.
            QTRY_COMPARE(clicked.size(), 1);
            QCOMPARE(clicked.first().first().toUrl(), QUrl("https://example.invalid/clicked?a=1&b=2"));
        }
        // Nothing else ever loaded in the view: the page and its document are still the same.
        QCOMPARE(view->property("url").toUrl(), page);
        // A refused navigation may still be reported in some other state, so success is the one
        // status that fails the test.
        for (const QWebEngineLoadingInfo &info : std::as_const(loads.loads)) {
            QVERIFY2(info.status() != QWebEngineLoadingInfo::LoadSucceededStatus, qPrintable(info.url().toString()));
        }
        QVERIFY(coordinator->loaded());
    }


    // A touchpad pinch magnifies the page in place, as the engine's own zoom; nothing of ours
    // stands in its way.
    void pinchMagnifies()
    {
        show(readerDocument(QStringLiteral("<div style=\"width:100px;height:100px;background:#f00\"></div>"),
                            std::nullopt, false),
             false);
        QTRY_VERIFY(coordinator->loaded());
        // Counts the red pixels along one horizontal line that crosses the square, which gives its
        // width as drawn. The first comparison, with exactly 100, also waits for the page to be
        // painted.
        const auto redWidth = [this] {
            const QImage shot = window->grabWindow();
            int width = 0;
            for (int x = 0; x < shot.width(); ++x)
                width += shot.pixelColor(x, 60) == QColor(Qt::red);
            return width;
        };
        QTRY_COMPARE(redWidth(), 100);
        // Static, so the device outlives the events that point to it.
        static QPointingDevice pad(QStringLiteral("touchpad"), 1001, QInputDevice::DeviceType::TouchPad,
                                   QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 2, 0);
        const QPointF at(60, 60);
        // Sends one gesture event straight to the window, with the fingers resting on the same
        // point throughout. The steps have to sit between a begin and an end event to form one
        // pinch.
        const auto gesture = [&](Qt::NativeGestureType type, qreal value) {
            QNativeGestureEvent event(type, &pad, 2, at, at, window->mapToGlobal(at), value, QPointF(), 1);
            QCoreApplication::sendEvent(window.get(), &event);
        };
        gesture(Qt::BeginNativeGesture, 0);
        for (int step = 0; step < 5; ++step)
            gesture(Qt::ZoomNativeGesture, 0.1);
        gesture(Qt::EndNativeGesture, 0);
        // Five steps of 0.1 give a factor of about 1.61 if they multiply and 1.5 if they add up.
        // Either way the 100 pixels grow past 140, and the check doesn't depend on the engine's
        // exact arithmetic.
        QTRY_VERIFY(redWidth() > 140);
        // A magnified page is still the same page.
        QVERIFY(coordinator->loaded());
    }

    void failedLoadHidesThePreviousMessage()
    {
        show(readerDocument(QStringLiteral("<p>first message</p>"), std::nullopt, false), false);
        QTRY_VERIFY(coordinator->loaded());
        // Kept to show at the end that there was a loaded text before the failure, so the empty
        // value afterwards is a real change.
        const std::optional<QString> first = coordinator->lastLoadedHTML();
        // The next document disappears before the engine asks for it, so its load fails.
        show(readerDocument(QStringLiteral("<p>second message</p>"), std::nullopt, false), false);
        // Works because the event loop hasn't run since show(): the address is already set, but
        // the engine has yet to fetch it.
        ReaderWebEngine::documents().release(coordinator->documentUrl());
        QVERIFY(!coordinator->loaded());
        QTRY_VERIFY(!coordinator->failureText().isEmpty());
        QVERIFY(!coordinator->loaded());
        QCOMPARE(coordinator->lastLoadedHTML(), std::nullopt);
        // Fully transparent, or the first message would stay visible under the header of the
        // second.
        QCOMPARE(view->opacity(), 0.0);
        QVERIFY(first.has_value());
    }
};

SOLVANE_WEBENGINE_TEST_MAIN(tst_MessageWebView)

#include "tst_MessageWebView.moc"
