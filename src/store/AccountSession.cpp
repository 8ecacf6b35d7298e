#include "store/AccountSession.h"

#include "mail/IMAPClient.h"
#include "mail/MailError.h"
#include "model/Keychain.h"
#include "store/KeychainFailure.h"

namespace solvane {

std::shared_ptr<AccountSession> AccountSession::create(const Account &account,
                                                       std::optional<FolderMap> folders,
                                                       PasswordReader readPassword,
                                                       double timeout)
{
    if (!readPassword)
        readPassword = [](const QUuid &id) {
            Keychain::Read read = Keychain::readPassword(id);
            if (read.error)
                throw KeychainFailure(*read.error);  // locked is not the same as deleted
            return read.password;
        };
    return std::shared_ptr<AccountSession>(
        new AccountSession(account, std::move(folders), std::move(readPassword), timeout));
}

AccountSession::AccountSession(const Account &account, std::optional<FolderMap> folders,
                               PasswordReader readPassword, double timeout)
    : account(account)
    , folders(std::move(folders))
    , readPassword(std::move(readPassword))
    , timeout(timeout)
{
}

AccountSession::~AccountSession()
{
    // The socket belongs to the worker thread; release it there. Releasing a session runs no
    // command: no LOGOUT is sent.
    if (worker.isWorkerThread())
        client.reset();
    else
        worker.post([this] { client.reset(); });
}

IMAPClient &AccountSession::connect()
{
    if (client)
        return *client;  // a dead connection shows itself by the next command's failure
    std::optional<QString> password = std::exchange(passwordAhead, std::nullopt);
    if (!password)
        password = readPassword(account.id);
    if (!password)
        throw MailError::missingPassword();
    std::unique_ptr<IMAPClient> fresh = IMAPClient::connect(account.imap.host, int(account.imap.port), timeout);
    try {
        fresh->login(account.username, *password);
    } catch (...) {
        fresh->connection().cancel();
        throw;
    }
    client = std::move(fresh);
    return *client;
}

void AccountSession::dropClient()
{
    if (client)
        client->connection().cancel();
    client.reset();
}

bool AccountSession::isConnectionFailure(const std::exception_ptr &error, bool *isClosed)
{
    *isClosed = false;
    try {
        std::rethrow_exception(error);
    } catch (const MailError &mailError) {
        *isClosed = mailError.kind == MailError::Kind::closed;
        return *isClosed;
    } catch (...) {
        return true;  // a kept system network error (or anything else that is not ours)
    }
}

FolderMap AccountSession::resolveFolders(IMAPClient &imap)
{
    if (folders && (folders->junk || listedThisLaunch))
        return *folders;
    // Set before the LIST so a failing LIST still counts as this launch's listing.
    listedThisLaunch = true;
    folders = FolderMap::fromMailboxes(imap.listMailboxes());
    return *folders;
}

void AccountSession::closeNow()
{
    if (!client)
        return;
    try {
        client->run(QStringLiteral("LOGOUT"));
    } catch (...) {
        // The server's BYE ends LOGOUT as a closed connection; any outcome is fine here.
    }
    dropClient();
}

QFuture<void> AccountSession::readPasswordAhead(std::optional<QString> known)
{
    // Weak: a session released before its turn comes needs no password.
    return worker.run([weak = weak_from_this(), known = std::move(known)]() mutable {
        const std::shared_ptr<AccountSession> self = weak.lock();
        if (!self || self->client)
            return;
        if (known) {
            self->passwordAhead = std::move(known);
            return;
        }
        try {
            self->passwordAhead = self->readPassword(self->account.id);
        } catch (...) {
            // A locked or absent keyring is for the connect to report, when it asks again.
        }
    });
}

QFuture<void> AccountSession::close()
{
    return serialized([](AccountSession &session) { session.closeNow(); });
}

} // namespace solvane
