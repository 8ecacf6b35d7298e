/*
 * Drives the line reader and the protocol writer over real descriptors, then joins them in one
 * server session. Byte strings go through a temporary file into LineReader::run, and the lines,
 * oversized reports and end calls it makes are collected for comparison. The writer is tested
 * against a socket that fills up and a pipe whose reader is gone. The last test feeds a whole
 * session through a pipe and checks that replies keep the request order and that finished follows
 * the end of input.
 */
#include "Wire.h"
#include "mcp/LineReader.h"
#include "mcp/MCPServer.h"
#include "mcp/ProtocolOutput.h"
#include "mcp/UnavailableTools.h"

#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace solvane;

class TestProtocolIO : public QObject
{
    Q_OBJECT

    struct Read
    {
        QList<QByteArray> lines;
        int oversized = 0;
        int ends = 0;
        bool endWasLast = true;
    };

    // Writes the input to a file and reads it back through a second descriptor, which starts at
    // offset 0 whatever the position of the first. The flush matters, because QTemporaryFile
    // buffers writes and the second descriptor would miss what is still held in memory.
    static Read readAll(const QByteArray &input, qsizetype limit)
    {
        QTemporaryFile file;
        if (!file.open())
            qFatal("no temporary file");
        file.write(input);
        file.flush();
        const int fd = ::open(file.fileName().toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        Read read;
        LineReader::Sink sink;
        sink.line = [&](QByteArray line) {
            // ends never goes down, so a line that arrives after the end sets this to false and no
            // later line can turn it true again.
            read.endWasLast = read.ends == 0;
            read.lines.append(line);
        };
        sink.oversized = [&] { ++read.oversized; };
        sink.end = [&] { ++read.ends; };
        LineReader::run(fd, sink, limit);
        ::close(fd);
        return read;
    }

private Q_SLOTS:
    // Writing to a pipe or socket without a reader raises SIGPIPE, which would kill the test
    // program. Ignored, the write fails with EPIPE and the caller can report it.
    void initTestCase() { std::signal(SIGPIPE, SIG_IGN); }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("oversized");

        const qsizetype big = LineReader::maxLine;
        QTest::newRow("two lines") << QByteArray("{\"a\":1}\n{\"b\":2}\n") << big
                                   << QList<QByteArray>{"{\"a\":1}", "{\"b\":2}"} << 0;
        QTest::newRow("blank lines skipped") << QByteArray("\n  \n\t \r\n{}\n\n") << big << QList<QByteArray>{"{}"} << 0;
        QTest::newRow("CR LF and a last line without LF") << QByteArray("x\r\ny") << big << QList<QByteArray>{"x", "y"} << 0;
        QTest::newRow("kept untrimmed") << QByteArray(" \t{} \n") << big << QList<QByteArray>{" \t{} "} << 0;
        QTest::newRow("only CR stays inside a line") << QByteArray("a\rb\n") << big << QList<QByteArray>{"a\rb"} << 0;
        QTest::newRow("nothing at all") << QByteArray() << big << QList<QByteArray>{} << 0;

        // Lines that span many reads are put together whole.
        const QByteArray wide(200000, 'w');
        QTest::newRow("line wider than one read") << (wide + "\nnext\n") << big << QList<QByteArray>{wide, "next"} << 0;

        const QByteArray tooWide(100001, 'x');
        // 100001 bytes is one over the limit: the line is reported once, its bytes are dropped,
        // and reading resumes after its line feed.
        QTest::newRow("over the limit, then a good line")
            << (tooWide + "\n{}\n") << qsizetype(100000) << QList<QByteArray>{"{}"} << 1;
        QTest::newRow("exactly the limit") << (QByteArray(100000, 'x') + "\n") << qsizetype(100000)
                                           << QList<QByteArray>{QByteArray(100000, 'x')} << 0;
        QTest::newRow("over the limit at the end of input")
            << ("{}\n" + tooWide) << qsizetype(100000) << QList<QByteArray>{"{}"} << 1;
    }

    void lines()
    {
        QFETCH(QByteArray, input);
        QFETCH(qsizetype, limit);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, oversized);

        const Read read = readAll(input, limit);
        QCOMPARE(read.lines, lines);
        QCOMPARE(read.oversized, oversized);
        QCOMPARE(read.ends, 1);
        QVERIFY(read.endWasLast);
    }

    void wholeLineThroughAFullNonBlockingSocket()
    {
        // A small send buffer on a non-blocking descriptor forces partial writes and EAGAIN.
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        int small = 4096;
        ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        ::fcntl(pair[0], F_SETFL, O_NONBLOCK);

        QByteArray line(3 * 1024 * 1024, 'a');
        // Every 997th byte steps through the alphabet, a pattern that repeats after 26 * 997 =
        // 25922 bytes, so pieces written in the wrong order show even when the length is right.
        for (qsizetype i = 0; i < line.size(); i += 997)
            line[i] = char('a' + (i / 997) % 26);
        line.append('\n');

        QByteArray received;
        // The reader has to run beside the writer: three megabytes do not fit the socket buffers,
        // so writeLine could not finish without someone draining the other end.
        std::thread reader([&] {
            char chunk[1500];
            ssize_t n;
            while ((n = ::read(pair[1], chunk, sizeof chunk)) > 0)
                received.append(chunk, n);
        });
        const bool written = ProtocolOutput(pair[0]).writeLine(line);
        ::close(pair[0]);
        reader.join();
        ::close(pair[1]);

        // The checks wait until the thread is joined. A failing check returns from the function,
        // and destroying a joinable std::thread ends the program.
        QVERIFY(written);
        QCOMPARE(received.size(), line.size());
        QVERIFY(received == line);
    }

    void writeToAVanishedClientFails()
    {
        int fds[2];
        QCOMPARE(::pipe2(fds, O_CLOEXEC), 0);
        ::close(fds[0]);
        QVERIFY(!ProtocolOutput(fds[1]).writeLine("{}\n"));
        ::close(fds[1]);
    }

    void readerThreadKeepsTheOrderAndEndsLast()
    {
        // Standard input as a pipe: requests, a blank line, then the end of input. The replies
        // stay small, since nothing drains the output pipe until the session ends.
        int input[2];
        QCOMPARE(::pipe2(input, O_CLOEXEC), 0);
        Wire out;
        auto *server = new MCPServer(out.writeEnd(), std::make_unique<UnavailableTools>(), this);
        QSignalSpy finished(server, &MCPServer::finished);

        QByteArray requests;
        for (int id = 1; id <= 50; ++id)
            requests += "{\"id\":" + QByteArray::number(id) + ",\"method\":\"" + (id % 2 ? "ping" : "tools/call") + "\"}\n\n";
        requests += "[]\n";
        // Nothing reads the pipe yet, so the whole input must fit its buffer; 50 requests of at
        // most 33 bytes do.
        QCOMPARE(::write(input[1], requests.constData(), size_t(requests.size())), ssize_t(requests.size()));
        ::close(input[1]);

        server->startReader(input[0]);
        QVERIFY(finished.wait(5000));
        ::close(input[0]);

        const QList<QJsonObject> replies = out.takeReplies();
        // 50 numbered requests and the "[]" line get one reply each, and the blank lines get none.
        QCOMPARE(replies.size(), 51);
        for (int id = 1; id <= 50; ++id)
            QCOMPARE(replies.at(id - 1).value("id").toInt(), id);
        QCOMPARE(replies.last().value("error").toObject().value("code").toInt(), -32700);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestProtocolIO)
#include "tst_ProtocolIO.moc"
