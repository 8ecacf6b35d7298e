// Writes the mail cache over and over until it is killed, as the program does while it syncs:
// the accounts file, both accounts' lists and one raw message per round. On start it first
// loads what an earlier run left ("loaded <accounts> <messages in A's list> <messages in B's
// list>"), then prints each round's number once the round is on disk.
#include "CacheGenerations.h"

#include <QCoreApplication>

#include <cstdio>

using namespace solvane;
using namespace solvane::testing;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const MailCache::AccountsFile file = MailCache::loadAccounts();
    std::printf("loaded %d %d %d%s\n", int(file.accounts.size()),
                int(MailCache::loadSnapshot(cacheAccountA).messages.value(MailboxKind::inbox).size()),
                int(MailCache::loadSnapshot(cacheAccountB).messages.value(MailboxKind::inbox).size()),
                file.unreadable || file.unreadableRecords > 0 ? " unreadable" : "");
    std::fflush(stdout);

    int generation = file.accounts.isEmpty() ? 0 : generationIn(file.accounts.first().senderName).value_or(0);
    for (;;) {
        ++generation;
        MailCache::saveAccounts(accountsOf(generation));
        MailCache::saveSnapshot(snapshotOf(cacheAccountA, generation), cacheAccountA);
        MailCache::saveMessage(rawOf(generation), cachedSummary(cacheAccountA, 1, generation));
        MailCache::saveSnapshot(snapshotOf(cacheAccountB, generation), cacheAccountB);
        std::printf("%d\n", generation);
        std::fflush(stdout);
    }
}
