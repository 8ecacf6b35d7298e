// The IMAP response reader, loop and tokenizer as a server drives them: the input is everything
// a server says (split into reads of a size the input picks), answered to a full session of
// commands.
#include "FuzzTarget.h"
#include "MemoryStreamTask.h"

#include "mail/IMAPClient.h"
#include "mail/MailboxName.h"
#include "mail/MailError.h"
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
    });
    attempt([&] { client->select(QStringLiteral("INBOX")); });
    attempt([&] { client->fetchRecent(150); });
    attempt([&] { client->fetchHeaders({4, 9}); });
    attempt([&] { client->fetchBody({4}); });
    attempt([&] { client->searchText(QStringLiteral("café")); });
    attempt([&] { client->move({4, 9}, QStringLiteral("Archive")); });
}
