// The IMAP response reader, loop and tokenizer as a server drives them: the input is everything
// a server says (split into reads of a size the input picks), answered to a full session of
// commands; every fetch becomes a message summary as the sync builds it, and that summary must
// come back unchanged from the cache's JSON form (else a restart would lose or alter it).
#include "FuzzTarget.h"
#include "MemoryStreamTask.h"

#include "mail/IMAPClient.h"
#include "mail/MailboxName.h"
#include "mail/MailError.h"
#include "model/FolderMap.h"
#include "model/MessageSummary.h"
#include "platform/PlatformError.h"

using namespace solvane;

namespace {

template <typename F>
void attempt(F &&operation)
{
    try {
        operation();
    } catch (const MailError &) {
    } catch (const PlatformError &) {
    }
}

void summarise(const QList<IMAPFetch> &fetches)
{
    for (const IMAPFetch &f : fetches) {
        const std::optional<MessageSummary> s =
            MessageSummary::fromFetch(f, QUuid(), QStringLiteral("INBOX"), MailboxKind::inbox, 7);
        if (s && MessageSummary::fromJson(s->toJson()) != s)
            __builtin_trap();
    }
}

} // namespace

SOLVANE_FUZZ_TARGET(imap_client)
{
    fuzz::InputReader reader(input);
    const qsizetype chunk = 1 + reader.byte() % 64;
    auto connection = std::make_unique<StreamConnection>(
        std::make_unique<fuzz::MemoryStreamTask>(reader.rest(), chunk), 1.0);
    std::unique_ptr<IMAPClient> client;
    attempt([&] { client = IMAPClient::greet(std::move(connection)); });
    if (!client)
        return;
    attempt([&] { client->login(QStringLiteral("ann"), QStringLiteral("pa\"ss")); });
    attempt([&] {
        const QList<IMAPMailbox> boxes = client->listMailboxes();
        for (const IMAPMailbox &m : boxes)
            decodeMailboxName(m.name);
        const FolderMap map = FolderMap::fromMailboxes(boxes);
        if (FolderMap::fromJson(map.toJson()) != map)
            __builtin_trap();
    });
    attempt([&] { client->select(QStringLiteral("INBOX")); });
    attempt([&] { summarise(client->fetchRecent(150)); });
    attempt([&] { summarise(client->fetchHeaders({4, 9})); });
    attempt([&] { client->fetchBody({4}); });
    attempt([&] { client->searchText(QStringLiteral("café")); });
    attempt([&] { client->move({4, 9}, QStringLiteral("Archive")); });
}
