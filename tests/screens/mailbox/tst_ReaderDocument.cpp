/*
 * Compares the HTML page that readerDocument() builds with expected text, along with the two
 * functions for links and remote images. The rows come from a shared header, so the slots here
 * just fetch and compare.
 */
#include "screens/mailbox/ReaderDocument.h"

#include "ReaderDocumentCases.h"

#include <QTest>

using namespace solvane;

class tst_ReaderDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void page_data() { addPageRows(); }

    void page()
    {
        QFETCH(std::optional<QString>, html);
        QFETCH(std::optional<QString>, text);
        QFETCH(bool, remote);
        QFETCH(QString, expected);
        QCOMPARE(readerDocument(html, text, remote), expected);
    }

    void allowedSourcesNeverReachMedia()
    {
        const QString document = readerDocument(std::nullopt, std::nullopt, true);
        // Counts the directives of the page's policy that admit remote sources. A fourth, or a
        // remote source for media, fails the test even if the page looks the same.
        QCOMPARE(document.count(QStringLiteral(" https: http:")), 3);
        QVERIFY(document.contains(QStringLiteral("; media-src data:\">")));
    }

    void linkify_data() { addLinkifyRows(); }

    void linkify()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(linkifiedText(text), expected);
        // The same text sent through the whole page: without HTML it is linkified and wrapped in
        // the "plain" block, under the blocking policy.
        QCOMPARE(readerDocument(std::nullopt, text, false),
                 expectedPage(blockedPolicy, "<div class=\"plain\">" + expected + "</div>"));
    }

    void remoteImages_data() { addRemoteImageRows(); }

    void remoteImages()
    {
        QFETCH(std::optional<QString>, html);
        QFETCH(bool, expected);
        QCOMPARE(hasRemoteImages(html), expected);
    }
};

QTEST_APPLESS_MAIN(tst_ReaderDocument)
#include "tst_ReaderDocument.moc"
