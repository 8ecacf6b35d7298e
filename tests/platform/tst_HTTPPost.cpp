/*
 * Posts a fixed form body to a local HTTPS peer and checks both the status handed back and the
 * requests the peer recorded. Tests that look at the record use a token of their own in the URL,
 * so requests(token) finds just their requests. initTestCase() has to run first, as it loads the
 * peer and names the CA certificate for the client.
 */
#include "platform/HTTPPost.h"

#include "HTTPSPeer.h"
#include "Peers.h"

#include <QCoroTask>
#include <QTest>

using namespace solvane;
using namespace solvane::testing;
using namespace std::chrono_literals;

namespace {

const QByteArray formType = QByteArrayLiteral("application/x-www-form-urlencoded");
const QByteArray oneClickBody = QByteArrayLiteral("List-Unsubscribe=One-Click");

// Blocks until the coroutine ends, running the event loop meanwhile. An empty result means that no
// HTTP status was obtained, whatever the cause.
std::optional<int> post(const QUrl &url, std::chrono::milliseconds timeout = 20s)
{
    return QCoro::waitFor(HTTPPost::send(url, formType, oneClickBody, timeout));
}

} // namespace

class HTTPPostTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void statusIsTheAnswer_data();
    void statusIsTheAnswer();
    void requestIsExactlyTheForm();
    void cookiesAreNotKept();
    void noAnswerInTime_data();
    void noAnswerInTime();
    void noHTTPResponse_data();
    void noHTTPResponse();

private:
    std::optional<HTTPSPeer> peer;
};

void HTTPPostTest::initTestCase()
{
    peer = HTTPSPeer::load();
    // Skipping in initTestCase() skips the whole class, so the tests can dereference peer without
    // checking it.
    if (!peer)
        QSKIP("the https fixture has not run (start the test through ctest)");
    qputenv("SOLVANE_EXTRA_CA_CERTS", caCertificate().toLocal8Bit());
}

void HTTPPostTest::statusIsTheAnswer_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("status");
    QTest::newRow("no content") << "204" << 204;
    QTest::newRow("ok") << "200" << 200;
    QTest::newRow("server error") << "500" << 500;
    QTest::newRow("redirect stays the answer") << "302" << 302;
}

void HTTPPostTest::statusIsTheAnswer()
{
    QFETCH(QString, what);
    QFETCH(int, status);
    const QString token = HTTPSPeer::uniqueToken(QStringLiteral("status"));
    QCOMPARE(post(peer->url(what, token)), std::optional<int>(status));
    // One request only: a redirect's target is never asked for.
    const auto requests = peer->requests(token);
    QCOMPARE(requests.size(), 1);
    QVERIFY(!requests[0].requestLine.contains(QLatin1String("redirected")));
}

void HTTPPostTest::requestIsExactlyTheForm()
{
    const QString token = HTTPSPeer::uniqueToken(QStringLiteral("exact"));
    QCOMPARE(post(peer->url(QStringLiteral("204"), token)), std::optional<int>(204));
    const auto requests = peer->requests(token);
    // Must come before requests[0]: a failed QCOMPARE returns from the test, which keeps the index
    // in range.
    QCOMPARE(requests.size(), 1);
    const HTTPSPeer::Request &r = requests[0];
    QCOMPARE(r.requestLine, QStringLiteral("POST /204/%1 HTTP/1.1").arg(token));
    QCOMPARE(r.header(QStringLiteral("Content-Type")), QString::fromLatin1(formType));
    // "List-Unsubscribe" is 16 characters, "=" is 1 and "One-Click" is 9, which makes 26. This has
    // to change along with oneClickBody.
    QCOMPARE(r.header(QStringLiteral("Content-Length")), QStringLiteral("26"));
    QCOMPARE(r.body, oneClickBody);
    // Checks that the header is absent.
    QVERIFY(!r.header(QStringLiteral("Cookie")));
    QVERIFY(!r.header(QStringLiteral("Authorization")));
}

void HTTPPostTest::cookiesAreNotKept()
{
    // The peer sets a cookie on every answer; a second request must not send it back.
    const QString token = HTTPSPeer::uniqueToken(QStringLiteral("cookie"));
    // Both posts use the same token, so one lookup returns the two requests and index 1 is the
    // later one.
    QCOMPARE(post(peer->url(QStringLiteral("200"), token)), std::optional<int>(200));
    QCOMPARE(post(peer->url(QStringLiteral("200"), token)), std::optional<int>(200));
    const auto requests = peer->requests(token);
    QCOMPARE(requests.size(), 2);
    QVERIFY(!requests[1].header(QStringLiteral("Cookie")));
}

void HTTPPostTest::noAnswerInTime_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("silent peer") << "hang";
    QTest::newRow("trickling body") << "trickle";
}

void HTTPPostTest::noAnswerInTime()
{
    QFETCH(QString, what);
    const QString token = HTTPSPeer::uniqueToken(QStringLiteral("late"));
    // The far shorter limit replaces the default of 20 seconds to keep the test quick. The count
    // below shows that the request did reach the peer and was not repeated after the time-out.
    QCOMPARE(post(peer->url(what, token), 600ms), std::nullopt);
    QCOMPARE(peer->requests(token).size(), 1);
}

void HTTPPostTest::noHTTPResponse_data()
{
    QTest::addColumn<QUrl>("url");
    // Relies on nothing listening on port 1 of this machine.
    QTest::newRow("refused connection") << QUrl(QStringLiteral("https://127.0.0.1:1/x"));
    // A readable local file must not pass for an answer.
    QTest::newRow("local file") << QUrl(QStringLiteral("file:///etc/hostname"));
    QTest::newRow("other scheme") << QUrl(QStringLiteral("ftp://127.0.0.1/x"));
    // A default-constructed QUrl is empty and invalid.
    QTest::newRow("not a URL") << QUrl();
}

void HTTPPostTest::noHTTPResponse()
{
    QFETCH(QUrl, url);
    QCOMPARE(post(url), std::nullopt);
}

// The coroutine needs an application object for its event loop, but no display.
QTEST_GUILESS_MAIN(HTTPPostTest)
#include "tst_HTTPPost.moc"
