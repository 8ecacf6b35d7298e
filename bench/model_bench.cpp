// Cache and summary costs on the store's hot paths: building the summaries of one inbox fetch
// (150 messages) and encoding/decoding a full folder snapshot (five lists of 150).
#include "mail/IMAPFetch.h"
#include "model/MailCache.h"
#include "model/MessageSummary.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

using namespace solvane;

namespace {

// One fixed id for the account, so all summaries belong together and nothing in the input changes
// between runs.
const QUuid account(QStringLiteral("11111111-2222-4333-8444-555555555555"));

// Gives 150 fetches that differ only in what `i` feeds. The first has UID 1001, size 10001 and
// subject number 100001, and each internal date falls a minute after the one before.
QList<IMAPFetch> inboxFetch()
{
    QList<IMAPFetch> fetches;
    for (int i = 1; i <= 150; ++i) {
        IMAPFetch f;
        f.sequence = i;
        f.uid = quint32(1000 + i);
        f.size = 10000 + i;
        f.flags = {"\\seen"};
        f.internalDate = QDateTime::fromSecsSinceEpoch(1718000000 + i * 60, Qt::UTC);
        // The header stays raw, with encoded words, a comma inside a quoted name and a blank line
        // at its end, so turning it into a summary includes the text work.
        f.header = QByteArray("From: =?UTF-8?Q?Zo=C5=9Bka_Nowak?= <zoska@example.pl>\r\n"
                              "To: me@example.org, \"Other, Person\" <other@example.org>\r\n"
                              "Subject: =?UTF-8?Q?Tw=C3=B3j_kod_logowania?= ")
            + QByteArray::number(100000 + i)
            + "\r\nDate: Tue, 4 Jun 2024 10:00:00 +0200\r\n"
              "Message-ID: <m" + QByteArray::number(i) + "@example.pl>\r\n"
              "References: <a@x> <b@x> <c@x>\r\n"
              "List-Unsubscribe: <https://news.example.pl/u?id=1>, <mailto:u@example.pl>\r\n"
              "List-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n"
              "Content-Type: multipart/alternative; boundary=\"b\"\r\n\r\n";
        fetches << f;
    }
    return fetches;
}

MailCache::FolderSnapshot fullSnapshot()
{
    MailCache::FolderSnapshot snapshot;
    snapshot.folders = FolderMap{"INBOX", "Sent", "Archive", "Trash", "Junk"};
    const QList<IMAPFetch> fetches = inboxFetch();
    // The same fetches go into every list, so UIDs repeat across kinds and only folder and kind
    // tell the copies apart. The dereference relies on each fetch yielding a summary.
    for (MailboxKind kind : allMailboxKinds())
        for (const IMAPFetch &f : fetches)
            snapshot.messages[kind] << *MessageSummary::fromFetch(f, account, rawValue(kind), kind, 7);
    return snapshot;
}

void BM_BuildInboxSummaries(benchmark::State &state)
{
    const QList<IMAPFetch> fetches = inboxFetch();
    for (auto _ : state) {
        for (const IMAPFetch &f : fetches)
            benchmark::DoNotOptimize(MessageSummary::fromFetch(f, account, "INBOX", MailboxKind::inbox, 7));
    }
    // Counts messages, not batches: ten iterations report 1500 items.
    state.SetItemsProcessed(state.iterations() * fetches.size());
}
BENCHMARK(BM_BuildInboxSummaries);

void BM_EncodeSnapshot(benchmark::State &state)
{
    const MailCache::FolderSnapshot snapshot = fullSnapshot();
    qint64 bytes = 0;
    for (auto _ : state) {
        // Times both steps, from the snapshot to a JSON object and from that to compact text. The
        // snapshot itself is built before the loop.
        const QByteArray json = QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact);
        bytes += json.size();
        benchmark::DoNotOptimize(json.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_EncodeSnapshot);

void BM_DecodeSnapshot(benchmark::State &state)
{
    // Encoded once, outside the timing. Each iteration parses this same text, so the byte total
    // below is a plain product.
    const QByteArray json = QJsonDocument(fullSnapshot().toJson()).toJson(QJsonDocument::Compact);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            MailCache::FolderSnapshot::fromJson(QJsonDocument::fromJson(json).object()));
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_DecodeSnapshot);

} // namespace

BENCHMARK_MAIN();
