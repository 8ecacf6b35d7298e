/*
 * Passes URLs to openInBrowser() with a stub installed as the browser, then reads the stub's log
 * to check that each page arrived fully encoded and unchanged.
 */
#include "platform/Browser.h"

#include "HTTPSPeer.h"

#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using namespace solvane::testing;

class BrowserTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pagesReachTheBrowser_data();
    void pagesReachTheBrowser();

private:
    QTemporaryDir temp;
    QString log() const { return temp.filePath(QStringLiteral("browser.log")); }
};

void BrowserTest::initTestCase()
{
    QVERIFY(temp.isValid());
    HTTPSPeer::installBrowserStub(log());
}

void BrowserTest::pagesReachTheBrowser_data()
{
    QTest::addColumn<QUrl>("page");
    QTest::newRow("query and escapes")
        << QUrl(QStringLiteral("https://lists.example.com/leave?id=42&x=%C3%A9"));
    // The URL is one argument of the browser, never a shell word: nothing in it runs.
    QTest::newRow("shell characters")
        << QUrl(QStringLiteral("https://lists.example.com/a;touch%20pwned$(id)`x`"));
}

void BrowserTest::pagesReachTheBrowser()
{
    QFETCH(QUrl, page);
    // The rows share one log, so the page of the row before would otherwise still be listed.
    QFile::remove(log());
    QVERIFY(openInBrowser(page));
    // Polls, because the log may be written after openInBrowser() has returned.
    QTRY_COMPARE(HTTPSPeer::openedPages(log()), QStringList{page.toString(QUrl::FullyEncoded)});
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
}

QTEST_MAIN(BrowserTest)
#include "tst_Browser.moc"
