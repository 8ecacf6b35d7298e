/*
 * Drives StreamConnection over a scripted FakeStreamTask and checks how it cuts the arriving bytes
 * into lines and counted blocks, and in which state each failure leaves it. A test writes its
 * script as a list of chunks, gives the task to the connection and compares both the returned data
 * and the log of reads, writes and cancels. The log is passed by pointer and stays with the test,
 * so it is declared before the connection and outlives it. Most failures are compared by MailError
 * kind; a transport error may also come through as the PlatformError itself.
 */
#include "mail/MailError.h"
#include "mail/StreamConnection.h"
#include "support/FakeStreamTask.h"

#include <QtTest>

using namespace solvane;
using solvane::testing::FakeStreamTask;
using Chunks = QList<QByteArray>;

namespace {

// Each byte array becomes one chunk without end flag or error. Once the list is used up the
// connection meets the end of the stream, which the tests for cut-off input rely on. Tests that
// need an end flag, an error or a repeating chunk build the task themselves.
std::unique_ptr<StreamConnection> connection(const Chunks &chunks, FakeStreamTask::Log *log)
{
    QList<FakeStreamTask::Chunk> list;
    for (const QByteArray &c : chunks)
        list.append({c, false, std::nullopt});
    return std::make_unique<StreamConnection>(std::make_unique<FakeStreamTask>(list, log));
}

// Returns the kind instead of comparing it here, so a failed QCOMPARE names the line of the
// calling test. An exception of another type is not caught and passes on to the test.
template <typename F>
MailError::Kind mailErrorOf(F &&f)
{
    try {
        f();
    } catch (const MailError &e) {
        return e.kind;
    }
    // Ends the whole test program, not just the current test. As qFatal does not return, no kind
    // has to be made up for this path.
    qFatal("no MailError thrown");
}

} // namespace

class TestStreamConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("reads");  // network reads needed for all lines
        // One CR directly before the LF belongs to the line end, so "C\r\r\n" gives "C\r". All
        // three lines come out of one read.
        QTest::newRow("CRLF, LF, stray CR kept") << Chunks{"A\r\nB\nC\r\r\n"}
                                               << QList<QByteArray>{"A", "B", "C\r"} << 1;
        // The CR is the last byte of the first read, so whether it belongs to a line end is known
        // only once the second read brings the LF.
        QTest::newRow("CR and LF in separate reads") << Chunks{"ab\r", "\ncd\n"}
                                                     << QList<QByteArray>{"ab", "cd"} << 2;
        QTest::newRow("line split over three reads") << Chunks{"* 1 FE", "TCH (UID", " 7)\r\n"}
                                                     << QList<QByteArray>{"* 1 FETCH (UID 7)"} << 3;
        // A read of zero bytes without the end flag is not the end of the stream: two empty reads
        // and the one with data make three.
        QTest::newRow("empty reads are repeated") << Chunks{"", "", "x\r\n"} << QList<QByteArray>{"x"} << 3;
        QTest::newRow("empty lines") << Chunks{"\r\n\n"} << QList<QByteArray>{"", ""} << 1;
        QTest::newRow("CR alone is not a line end") << Chunks{"a\rb\n"} << QList<QByteArray>{"a\rb"} << 1;
    }
    void lines()
    {
        QFETCH(Chunks, chunks);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, reads);
        FakeStreamTask::Log log;
        auto c = connection(chunks, &log);
        for (const QByteArray &expected : lines)
            QCOMPARE(c->readLineData(), expected);
        // Compared after the last line, so a read made ahead of need would show up as a higher
        // count.
        QCOMPARE(log.reads, reads);
        QVERIFY(c->buffered().isEmpty());
    }

    void secondLineNeedsNoRead()
    {
        FakeStreamTask::Log log;
        // One chunk holds two whole lines and the start of a third. The second line must come from
        // the buffer, and "thr" must stay there for a later read.
        auto c = connection({"one\r\ntwo\r\nthr"}, &log);
        QCOMPARE(c->readLineData(), QByteArray("one"));
        QCOMPARE(c->readLineData(), QByteArray("two"));
        QCOMPARE(log.reads, 1);
        QCOMPARE(c->buffered(), QByteArray("thr"));
        QCOMPARE(log.largestRequest, StreamConnection::readSize);
    }

    void readLineReplacesBadUtf8()
    {
        FakeStreamTask::Log log;
        // C3 A9 is a valid two-byte é. FF and FE cannot occur in UTF-8, so each turns into its own
        // U+FFFD, written EF BF BD below, and the text around them survives.
        auto c = connection({"caf\xc3\xa9 \xff\xfe ok\r\n"}, &log);
        QCOMPARE(c->readLine(), QString::fromUtf8("café \xEF\xBF\xBD\xEF\xBF\xBD ok"));
    }

    void endOfStreamInsideLine()
    {
        FakeStreamTask::Log log;
        auto c = connection({"half a li"}, &log);
        QCOMPARE(mailErrorOf([&] { c->readLineData(); }), MailError::Kind::closed);
        // The unfinished line is reported as an error and not returned as if it were whole; its
        // bytes remain in the buffer.
        QCOMPARE(c->buffered(), QByteArray("half a li"));
    }

    void dataWithEndFlagIsKept()
    {
        FakeStreamTask::Log log;
        // Data and end flag arrive in the same read. The line has to be handed out first, and the
        // end counts only for the next call.
        auto c = std::make_unique<StreamConnection>(std::make_unique<FakeStreamTask>(
            QList<FakeStreamTask::Chunk>{{"last\r\n", true, std::nullopt}}, &log));
        QCOMPARE(c->readLineData(), QByteArray("last"));
        QCOMPARE(mailErrorOf([&] { c->readLineData(); }), MailError::Kind::closed);
    }

    void counted()
    {
        FakeStreamTask::Log log;
        auto c = connection({"12", "345678", "9\r\n"}, &log);
        QCOMPARE(c->readBytes(0), QByteArray());
        QCOMPARE(log.reads, 0);
        // "12" is too short, so the next chunk is read as well and 8 bytes are held. Five are
        // returned, and "678" stays to be joined with "9" by the line read below, which shows that
        // both kinds of read share one buffer.
        QCOMPARE(c->readBytes(5), QByteArray("12345"));
        QCOMPARE(c->readLineData(), QByteArray("6789"));
    }

    void countedShortThenClosed()
    {
        FakeStreamTask::Log log;
        auto c = connection({"abc"}, &log);
        // Three of the five bytes arrive before the stream ends. A short block is an error, never
        // a shorter result.
        QCOMPARE(mailErrorOf([&] { c->readBytes(5); }), MailError::Kind::closed);
    }

    // A peer that sends an endless line must not make us buffer without end.
    void lineCap()
    {
        FakeStreamTask::Log log;
        auto task = std::make_unique<FakeStreamTask>(
            QList<FakeStreamTask::Chunk>{FakeStreamTask::forever(QByteArray(StreamConnection::readSize, 'x'))}, &log);
        // The last chunk is served again and again and holds no LF, so nothing but the
        // connection's own limit can end the read.
        task->repeatLast = true;
        StreamConnection c(std::move(task));
        QCOMPARE(mailErrorOf([&] { c.readLineData(); }), MailError::Kind::unexpected);
        QVERIFY(log.cancelled);
        // Data comes in pieces of readSize, so the total may pass the limit a little before the
        // connection stops; two reads of slack are allowed.
        QVERIFY(log.delivered <= StreamConnection::maxLineLength + 2 * StreamConnection::readSize);
        // The first failure also closes the connection: a second call reports closed and does not
        // go on collecting the line.
        QCOMPARE(mailErrorOf([&] { c.readLineData(); }), MailError::Kind::closed);
    }

    void lineJustUnderCapIsRead()
    {
        FakeStreamTask::Log log;
        QByteArray line(StreamConnection::maxLineLength - 1, 'y');
        // With its CRLF this line takes maxLineLength + 1 bytes in the buffer and must still be
        // returned. The cut at 1000 makes it span two chunks.
        auto c = connection({line.left(1000), line.mid(1000) + "\r\n"}, &log);
        QCOMPARE(c->readLineData().size(), line.size());
    }

    void blockCap()
    {
        FakeStreamTask::Log log;
        auto c = connection({"abc"}, &log);
        // The length is refused before anything is read, hence zero reads, and the connection is
        // cancelled along with it.
        QCOMPARE(mailErrorOf([&] { c->readBytes(StreamConnection::maxBlockLength + 1); }), MailError::Kind::unexpected);
        QCOMPARE(log.reads, 0);
        QVERIFY(log.cancelled);
    }

    void transportErrors_data()
    {
        QTest::addColumn<int>("code");
        // True when the PlatformError must reach the caller with its code unchanged, false when it
        // must be turned into a MailError of kind closed.
        QTest::addColumn<bool>("kept");
        QTest::newRow("time-out kept") << int(PlatformError::timedOut) << true;
        QTest::newRow("untrusted kept") << int(PlatformError::serverCertificateUntrusted) << true;
        QTest::newRow("unknown root closed") << int(PlatformError::serverCertificateHasUnknownRoot) << false;
        QTest::newRow("connection lost closed") << int(PlatformError::networkConnectionLost) << false;
    }
    void transportErrors()
    {
        QFETCH(int, code);
        QFETCH(bool, kept);
        FakeStreamTask::Log log;
        StreamConnection c(std::make_unique<FakeStreamTask>(
            QList<FakeStreamTask::Chunk>{{{}, false, PlatformError::network(code)}}, &log));
        // Both handlers check `kept`, so an error that arrives as the wrong type fails the test
        // even when its code or kind would fit.
        try {
            c.readLineData();
            QFAIL("no error");
        } catch (const PlatformError &e) {
            QVERIFY(kept);
            QCOMPARE(e.code, code);
        } catch (const MailError &e) {
            QVERIFY(!kept);
            QCOMPARE(e.kind, MailError::Kind::closed);
        }
    }

    void sendWritesAllBytes()
    {
        FakeStreamTask::Log log;
        auto c = connection({}, &log);
        c->send("T1 LOGIN \"a\" \"b\"\r\n");
        QCOMPARE(log.written, QByteArray("T1 LOGIN \"a\" \"b\"\r\n"));
    }

    // Plaintext that arrived before the upgrade must not be read as if it came over TLS.
    void startTLSDropsBufferedPlaintext()
    {
        FakeStreamTask::Log log;
        // The first chunk carries one line more than the expected answer, so after the first read
        // "250 injected" is already in the buffer when TLS starts.
        auto c = connection({"220 go ahead\r\n250 injected\r\n", "250 over tls\r\n"}, &log);
        QCOMPARE(c->readLineData(), QByteArray("220 go ahead"));
        c->startTLS();
        QCOMPARE(log.secureStarts, 1);
        // The next line must come from the second chunk, which proves that the buffer was emptied
        // by startTLS().
        QCOMPARE(c->readLineData(), QByteArray("250 over tls"));
    }

    void cancelledConnectionIsClosed()
    {
        FakeStreamTask::Log log;
        auto c = connection({"x\r\n"}, &log);
        c->cancel();
        QVERIFY(log.cancelled);
        // The script still holds a full line, yet after cancel() neither sending nor reading gets
        // through to it.
        QCOMPARE(mailErrorOf([&] { c->send("a"); }), MailError::Kind::closed);
        QCOMPARE(mailErrorOf([&] { c->readLineData(); }), MailError::Kind::closed);
    }
};

QTEST_GUILESS_MAIN(TestStreamConnection)
#include "tst_StreamConnection.moc"
