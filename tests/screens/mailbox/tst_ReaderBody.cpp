/*
 * Checks the decisions around the reader that need no window: whether remote images are allowed
 * and offered, which text stands for a message, when an empty inbox counts as caught up, and how
 * an attachment is saved. The first three are table tests on values built by opt() and body(). The
 * saving tests write to temporary directories and look at what is left on disk.
 */
#include "screens/mailbox/AttachmentSave.h"
#include "screens/mailbox/EmptyReader.h"
#include "screens/mailbox/ReaderBody.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;

namespace {

// A null pointer becomes a missing part, while "" would become a part that is present but empty.
std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

ParsedMessage body(std::optional<QString> html, std::optional<QString> text)
{
    ParsedMessage message;
    message.html = std::move(html);
    message.text = std::move(text);
    return message;
}

// The placeholder makes a file that can't be opened differ from an empty one, and it is readable
// in the failure message.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class tst_ReaderBody : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void remoteImages_data()
    {
        QTest::addColumn<bool>("preference");
        QTest::addColumn<bool>("allowedThisRun");
        QTest::addColumn<std::optional<QString>>("html");
        QTest::addColumn<bool>("allowed");
        // The bar offers to load images, so it is expected just where the message has remote
        // images and they aren't allowed yet.
        QTest::addColumn<bool>("bar");

        const auto remote = opt("<img src=\"https://t.example/p.gif\">");
        QTest::newRow("blocked: the bar offers them") << false << false << remote << false << true;
        QTest::newRow("allowed for this message") << false << true << remote << true << false;
        QTest::newRow("preference on") << true << false << remote << true << false;
        QTest::newRow("no remote images") << false << false << opt("<p>hi</p>") << false << false;
        QTest::newRow("no HTML part") << false << false << opt(nullptr) << false << false;
    }

    void remoteImages()
    {
        QFETCH(bool, preference);
        QFETCH(bool, allowedThisRun);
        QFETCH(std::optional<QString>, html);
        QFETCH(bool, allowed);
        QFETCH(bool, bar);
        const QString key = QStringLiteral("A|INBOX|1|5");
        // Where this message isn't allowed, the set still holds the key of its neighbour, ending
        // in 6 instead of 5. A check for a set that is merely not empty would fail here.
        const QSet<QString> keys = allowedThisRun ? QSet<QString>{key} : QSet<QString>{QStringLiteral("A|INBOX|1|6")};
        QCOMPARE(ReaderBody::remoteImagesAllowed(preference, keys, key), allowed);
        // Passes the expected value from the table rather than the result of the line above, so
        // one wrong answer doesn't disturb the other check.
        QCOMPARE(ReaderBody::showsRemoteImagesBar(body(html, opt("t")), allowed), bar);
        // Before the body is known there is no bar.
        QVERIFY(!ReaderBody::showsRemoteImagesBar(std::nullopt, allowed));
    }

    void renderedText_data()
    {
        QTest::addColumn<std::optional<QString>>("html");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text shown untrimmed") << opt("<p>x</p>") << opt("  Hi\n") << "  Hi\n";
        QTest::newRow("blank text: the HTML as text") << opt("<p>Hello <b>there</b></p>") << opt(" \n ") << "Hello there";
        QTest::newRow("neither") << opt(nullptr) << opt(nullptr) << "";
    }

    void renderedText()
    {
        QFETCH(std::optional<QString>, html);
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, expected);
        // Compared without outer white space, because turning HTML into text may leave some at the
        // ends. Where the message has text of its own, the check below is exact: "  Hi\n" must
        // keep its spaces and its line break.
        QCOMPARE(ReaderBody::renderedText(body(html, text)).trimmed(), expected.trimmed());
        if (text && !text->trimmed().isEmpty())
            QCOMPARE(ReaderBody::renderedText(body(html, text)), expected);
    }

    void caughtUp_data()
    {
        QTest::addColumn<Page>("section");
        QTest::addColumn<int>("unread");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("caughtUp");
        QTest::newRow("inbox, nothing unread") << Page::inbox << 0 << true << true;
        QTest::newRow("inbox, unread somewhere") << Page::inbox << 3 << true << false;
        // Zero unread means nothing before the folders are listed, so the count alone must not
        // announce that all is read.
        QTest::newRow("inbox before any folder listing") << Page::inbox << 0 << false << false;
        QTest::newRow("starred") << Page::starred << 0 << true << false;
        QTest::newRow("sent") << Page::sent << 0 << true << false;
        QTest::newRow("spam") << Page::spam << 0 << true << false;
    }

    void caughtUp()
    {
        QFETCH(Page, section);
        QFETCH(int, unread);
        QFETCH(bool, listed);
        QFETCH(bool, caughtUp);
        QCOMPARE(EmptyReader::isCaughtUp(section, unread, listed), caughtUp);
    }

    void saveReplacesTheChosenFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QFile old(path);
        // The old content has 21 bytes and the new one 8. If the file were overwritten in place
        // without being cut, 13 old bytes would remain at the end.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older, longer file") > 0);
        // Closing flushes the old content, so it can't land on disk after the save.
        old.close();
        // An empty optional means success; a failure returns the text to show.
        QCOMPARE(AttachmentSave::write("%PDF-1.7", QUrl::fromLocalFile(path)), std::nullopt);
        QCOMPARE(contents(path), QByteArray("%PDF-1.7"));
        // Nothing but the file itself is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
    }

    void failedSaveSaysSo_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        // "missing" is never created, whereas the test creates "taken" as a folder, so the second
        // save meets a directory under its own name. The message names the last part of the path,
        // not the whole of it.
        QTest::newRow("missing folder") << "missing/a.pdf" << QString::fromUtf8("Couldn't save “a.pdf”");
        QTest::newRow("a folder in the way") << "taken" << QString::fromUtf8("Couldn't save “taken”");
    }

    void failedSaveSaysSo()
    {
        QFETCH(QString, where);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
        QCOMPARE(AttachmentSave::write("data", QUrl::fromLocalFile(dir.filePath(where))), std::optional(expected));
        // Lists files and not folders, so "taken" doesn't count. Any entry would be a partial or
        // temporary file that the failed save left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void onlyLocalFiles()
    {
        // The returned optional is tested for having a value, so these lines pass when the save is
        // refused.
        QVERIFY(AttachmentSave::write("data", QUrl(QStringLiteral("https://a.example/a.pdf"))));
        QVERIFY(AttachmentSave::write("data", QUrl()));
    }

    void suggestionStaysInDownloads()
    {
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // The name comes from the message's sender and may contain a path. Just its last part is
        // used, so the target can't climb out of the downloads folder.
        const QUrl target = AttachmentSave::suggestedTarget(QStringLiteral("../../.ssh/authorized_keys"));
        QCOMPARE(target, QUrl::fromLocalFile(QDir(downloads).filePath(QStringLiteral("authorized_keys"))));
    }
};

QTEST_GUILESS_MAIN(tst_ReaderBody)
#include "tst_ReaderBody.moc"
