// How fast the IMAP reader turns a recorded answer to the header FETCH of the 150 newest
// messages into values: the tokenizer alone, and the whole path from network reads (served
// from memory in 256 KiB reads) through the response loop to the fetch records.
#include "mail/IMAPClient.h"
#include "mail/IMAPSyntax.h"
#include "mail/IMAPValue.h"
#include "support/FakeStreamTask.h"

#include <QFile>
#include <benchmark/benchmark.h>

using namespace solvane;

namespace {

QByteArray recorded()
{
    // Read once and kept; both benchmarks first call this before their timed loops, so disk time
    // stays out of the results.
    static const QByteArray data = [] {
        QFile f(QStringLiteral(SOLVANE_BENCH_DATA));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", SOLVANE_BENCH_DATA);
        return f.readAll();
    }();
    return data;
}

// The logical responses of the recording, as the response reader joins them.
QList<QByteArray> logicalResponses()
{
    const QByteArray data = recorded();
    QList<QByteArray> out;
    qsizetype pos = 0;
    while (pos < data.size()) {
        QByteArray response;
        for (;;) {
            qsizetype lf = data.indexOf('\n', pos);
            // A last line without a line feed ends where the data ends.
            if (lf < 0)
                lf = data.size();
            const qsizetype end = lf > pos && data[lf - 1] == '\r' ? lf - 1 : lf;
            const QByteArray line = data.mid(pos, end - pos);
            response += line;
            pos = lf + 1;
            const std::optional<qint64> n = literalLength(line);
            if (!n)
                break;
            // An IMAP literal is a byte count in braces followed by that many raw bytes, which may
            // contain line breaks, so they are taken by count. A line ending in {5}, then hello
            // and a closing parenthesis, becomes one response: the inner loop goes on to read the
            // rest of the line after the literal.
            response += "\r\n" + data.mid(pos, *n);
            pos += *n;
        }
        out.append(response);
    }
    return out;
}

void tokenize(benchmark::State &state)
{
    // Joined before the loop, so the timing covers parseAll() alone.
    const QList<QByteArray> responses = logicalResponses();
    qint64 tokens = 0;
    for (auto _ : state) {
        for (const QByteArray &r : responses) {
            std::vector<IMAPValue> values = IMAPValue::parseAll(r);
            tokens += qint64(values.size());
            benchmark::DoNotOptimize(values);
        }
    }
    state.SetBytesProcessed(state.iterations() * recorded().size());
    state.counters["responses"] = double(responses.size());
}
BENCHMARK(tokenize);

void fetchRecent(benchmark::State &state)
{
    const QByteArray data = recorded();
    for (auto _ : state) {
        // Reading uses up the fake stream, so each iteration needs a new client, built with the
        // clock stopped.
        state.PauseTiming();
        // Supplies the greeting and the tagged reply that greet() and readResponses() take below,
        // leaving the recording for the timed call.
        QList<testing::FakeStreamTask::Chunk> chunks{{"* OK ready\r\n* 150 EXISTS\r\nT0 OK\r\n", false, std::nullopt}};
        for (qsizetype at = 0; at < data.size(); at += StreamConnection::readSize)
            chunks.append({data.mid(at, StreamConnection::readSize), false, std::nullopt});
        // Declared before the client, whose stream holds a pointer to it, so it is destroyed after
        // the client.
        testing::FakeStreamTask::Log log;
        auto client = IMAPClient::greet(std::make_unique<StreamConnection>(
            std::make_unique<testing::FakeStreamTask>(chunks, &log)));
        client->readResponses("T0", false);
        client->selection.exists = 150;
        state.ResumeTiming();
        QList<IMAPFetch> fetches = client->fetchRecent(150);
        // A recording cut short or misread would otherwise pass as a fast result.
        if (fetches.size() != 150)
            state.SkipWithError("the recording did not give 150 messages");
        // The fetches and the client are destroyed at the end of the body with the clock running,
        // so that cost is part of the figure.
        benchmark::DoNotOptimize(fetches);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(fetchRecent);

} // namespace

// This main creates no Qt application object, so code measured here cannot count on an event loop.
BENCHMARK_MAIN();
