// SMTP replies as a submission server sends them, over a whole submission in either security
// mode (the TLS upgrade of the in-memory peer is a no-op).
#include "FuzzTarget.h"
#include "MemoryStreamTask.h"

#include "mail/MailError.h"
#include "mail/SMTPClient.h"
#include "mail/StreamConnection.h"
#include "platform/PlatformError.h"

using namespace solvane;

SOLVANE_FUZZ_TARGET(smtp_client)
{
    fuzz::InputReader reader(input);
    const quint8 choice = reader.byte();
    const ConnectionSecurity security = choice & 1 ? ConnectionSecurity::startTLS : ConnectionSecurity::tls;
    StreamConnection connection(std::make_unique<fuzz::MemoryStreamTask>(reader.rest(), 1 + (choice >> 1) % 64), 1.0);
    try {
        SMTPClient::sendMail(connection, "Subject: hi\r\n\r\n.line\r\n", QStringLiteral("ann@example.org"),
                             {QStringLiteral("bob@example.org"), QStringLiteral("cy@example.org")}, security,
                             QStringLiteral("ann"), QStringLiteral("secret"));
    } catch (const MailError &) {
    } catch (const PlatformError &) {
    }
}
