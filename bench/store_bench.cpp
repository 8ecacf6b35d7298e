// Plain program: prints the timings of the store's cache load against bare JSON parsing of the
// same files, the time of one list query, and the heap held per cached message.
#include "HeapCounter.h"

#include "model/MailCache.h"
#include "model/Preferences.h"
#include "store/MailStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace solvane;

namespace {

// The counts in kinds add up to 600 per account (150 + 150 + 150 + 75 + 75). main relies on both
// figures: it divides the heap by accountsCount * 600 = 6000 messages and expects 10 x 150 = 1500
// rows from the inbox query, so change them together.
constexpr int accountsCount = 10;
// Per account: 150 inbox messages and 450 of the other kinds.
const std::pair<MailboxKind, int> kinds[] = {{MailboxKind::inbox, 150}, {MailboxKind::sent, 150},
                                             {MailboxKind::archive, 150}, {MailboxKind::trash, 75},
                                             {MailboxKind::junk, 75}};

// Saves through MailCache itself, so the files lie where the timed loads look for them. The XDG
// variables must already point at the temporary home when this runs.
void writeCache()
{
    QList<Account> accounts;
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    for (int a = 0; a < accountsCount; ++a) {
        Account account;
        account.id = QUuid::createUuid();
        account.email = QStringLiteral("user%1@example.org").arg(a);
        account.senderName = QStringLiteral("User %1").arg(a);
        account.username = account.email;
        account.imap = ServerSettings{QStringLiteral("imap.example.org"), 993, ConnectionSecurity::tls};
        account.smtp = ServerSettings{QStringLiteral("smtp.example.org"), 465, ConnectionSecurity::tls};
        accounts.append(account);
        MailCache::FolderSnapshot snapshot;
        snapshot.folders = FolderMap{};
        // Runs on across the kinds of one account (inbox 1 to 150, sent 151 to 300, up to 600), so
        // the message IDs built from uid and account number never repeat.
        quint32 uid = 1;
        for (const auto &[kind, count] : kinds) {
            QList<MessageSummary> list;
            for (int i = 0; i < count; ++i, ++uid) {
                MessageSummary s;
                s.accountID = account.id;
                s.kind = kind;
                s.folder = kind == MailboxKind::inbox ? QStringLiteral("INBOX") : rawValue(kind);
                s.uidValidity = 1700000000;
                s.uid = uid;
                s.messageID = QStringLiteral("<%1.%2@mail.example.org>").arg(uid).arg(a);
                // The 37 names repeat within a list, but the pair of i % 37 and i % 5 repeats only
                // after 185 messages, so each address in a list of 150 is distinct.
                s.from = MailAddress{QStringLiteral("Sender %1").arg(i % 37), QStringLiteral("sender%1@shop%2.example").arg(i % 37).arg(i % 5)};
                s.to = {MailAddress{std::nullopt, account.email}};
                s.subject = QStringLiteral("Weekly update number %1 about your order and account").arg(i);
                // Ten minutes per uid: the last, 600, falls 360,000 s or about four days after
                // start, which still lies well in the past.
                s.date = start.addSecs(600 * qint64(uid));
                s.isSeen = i % 3 != 0;
                s.size = 20000 + i * 13;
                s.snippet = QStringLiteral("Hello, here is the preview text of message %1 which runs on for a while like previews do in a list").arg(i);
                s.references = {QStringLiteral("<ref%1@mail.example.org>").arg(i)};
                s.isBulk = i % 2 == 0;
                list.append(s);
            }
            snapshot.messages.insert(kind, list);
        }
        MailCache::saveSnapshot(snapshot, account.id);
    }
    MailCache::saveAccounts(accounts);
}

// The floor: reads and parses the same files into plain JSON, building no accounts or messages
// from them.
double bareJsonMs()
{
    QElapsedTimer timer;
    timer.start();
    // Sums the parsed sizes so that the result depends on the parsing; a total of zero means
    // nothing was read and gives -1 instead of a time.
    qsizetype keep = 0;
    QFile accounts(MailCache::accountsPath());
    accounts.open(QIODevice::ReadOnly);
    keep += QJsonDocument::fromJson(accounts.readAll()).array().size();
    const QDir lists(MailCache::directory() + QStringLiteral("/lists"));
    for (const QString &name : lists.entryList(QDir::Files)) {
        QFile file(lists.filePath(name));
        file.open(QIODevice::ReadOnly);
        keep += QJsonDocument::fromJson(file.readAll()).object().size();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    return keep > 0 ? ms : -1;
}

// Keeps the smallest result, since other work on the machine can only add time. A run that returns
// -1 therefore wins and shows as a negative figure in the report.
template <typename F>
double bestOf(int runs, F f)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, f());
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the cache is written or a store is built, so the bench works in this directory
    // and not in the user's own data. Declared first, it is destroyed last, after the store that
    // uses it.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QCoreApplication app(argc, argv);
    writeCache();
    Preferences preferences;
    const int messages = accountsCount * 600;

    // The floor and the load take turns, so that both see the same machine: on a shared host
    // the load of other work drifts between one batch of runs and the next.
    double floor = 1e18;
    double load = 1e18;
    for (int round = 0; round < 15; ++round) {
        floor = std::min(floor, bareJsonMs());
        // The time is taken before the store leaves the scope, so its destruction is not counted.
        // A store without all ten accounts gives -1.
        load = std::min(load, [&] {
            QElapsedTimer timer;
            timer.start();
            MailStore store(&preferences, false);
            const double ms = timer.nsecsElapsed() / 1e6;
            return store.accounts().size() == accountsCount ? ms : -1;
        }());
    }

    // The same files through the cache's decoders alone, without the store around them.
    const double decode = bestOf(7, [&] {
        QElapsedTimer timer;
        timer.start();
        // Adds up the kinds in each snapshot, not the messages; it only has to show that something
        // was decoded.
        qsizetype n = 0;
        for (const Account &account : MailCache::loadAccounts().accounts)
            n += MailCache::loadSnapshot(account.id).messages.size();
        const double ms = timer.nsecsElapsed() / 1e6;
        return n > 0 ? ms : -1;
    });
    // The probe is built in the first run, before the timer starts, and then reused, so only the
    // two calls are timed. It is never deleted, and being built before the heap baseline below it
    // stays out of that figure.
    const double badge = bestOf(7, [&] {
        static MailStore *probe = new MailStore(&preferences, false);
        QElapsedTimer timer;
        timer.start();
        probe->updateDockBadge();
        probe->backfillCachedBodies();
        return timer.nsecsElapsed() / 1e6;
    });

    // Taken right before the store is built, so the difference is what its construction leaves
    // allocated.
    const size_t before = HeapCounter::current();
    auto store = std::make_unique<MailStore>(&preferences, false);
    const size_t held = HeapCounter::current() - before;

    // The time is read before the list is checked or freed; any size but 1500 fails the run with
    // -1.
    const double query = bestOf(50, [&] {
        QElapsedTimer timer;
        timer.start();
        const auto list = store->messages(MailboxKind::inbox, MailScope::everything());
        const double ms = timer.nsecsElapsed() / 1e6;
        return list.size() == 1500 ? ms : -1;
    });

    std::printf("cache: %d accounts x 600 messages (%d)\n", accountsCount, messages);
    std::printf("bare JSON parse (floor): %8.2f ms\n", floor);
    std::printf("store load:              %8.2f ms  (%.2fx the floor; target <= 1.5x)\n", load, load / floor);
    std::printf("  of which cache decoders: %8.2f ms; back-fill and unread count: %.2f ms\n", decode, badge);
    std::printf("inbox list query, all accounts (1500): %.3f ms (target < 1 ms)\n", query);
    // With 6000 messages, the target of 2048 bytes each allows the store 12,288,000 bytes in all.
    std::printf("heap held by the store: %zu bytes, %.0f bytes per message (target < 2048)\n", held,
                double(held) / messages);
    return 0;
}
