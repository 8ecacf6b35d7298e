#pragma once

#include "model/Account.h"
#include "model/FolderMap.h"
#include "model/MailboxKind.h"
#include "model/MessageSummary.h"
#include "store/SessionWorker.h"

#include <QByteArray>
#include <QFuture>
#include <QMap>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace solvane {

class IMAPClient;

// The one place where an account talks IMAP. A session owns at most one logged-in connection,
// remembers the account's folder map and runs the account's operations strictly one after
// another on its own worker thread. Every field below is touched only on that thread; the
// store, on the main thread, queues work with serialized() (or the operation wrappers, which
// do just that) and co_awaits the future.
class AccountSession : public std::enable_shared_from_this<AccountSession>
{
public:
    struct FolderResult {
        FolderMap folders;
        QList<MessageSummary> messages;  // in the order the server answered
    };

    // How a session reads the account's password; the keychain unless a test says otherwise.
    using PasswordReader = std::function<std::optional<QString>(const QUuid &accountID)>;

    // `timeout` bounds every read and write of the session's connections, in seconds.
    static std::shared_ptr<AccountSession> create(const Account &account,
                                                  std::optional<FolderMap> folders,
                                                  PasswordReader readPassword = {},
                                                  double timeout = 60);
    ~AccountSession();

    // Queues `op` (called with this session, on the worker thread) behind every earlier
    // operation. Nothing cancels it once queued; the queue keeps the session alive until the
    // last operation has ended.
    template <typename F>
    auto serialized(F op)
    {
        return worker.run([self = shared_from_this(), op = std::move(op)]() mutable {
            return op(*self);
        });
    }

    // The queued operations the store calls. Every UID operation carries the UIDVALIDITY of the
    // summaries it acts on and fails without acting when the folder reports another one.
    QFuture<FolderResult> fetchFolder(MailboxKind kind, int count);
    QFuture<QList<MessageSummary>> search(const QString &query, int limit);
    // `onGroup`, when given, is handed each group's bodies on the worker as soon as that group
    // is in, while the next one is on the wire (after a reconnect the groups come again); the
    // answer still holds every body.
    using BodyGroupSink = std::function<void(const QMap<quint32, QByteArray> &group)>;
    QFuture<QMap<quint32, QByteArray>> fetchBodies(const QList<quint32> &uids,
                                                   const QString &folder, quint32 uidValidity,
                                                   BodyGroupSink onGroup = {});
    QFuture<void> setFlag(const QString &flag, bool add, const QList<quint32> &uids,
                          const QString &folder, quint32 uidValidity);
    QFuture<void> move(const QList<quint32> &uids, const QString &from, quint32 uidValidity,
                       MailboxKind to);
    QFuture<int> archiveAll(const QString &sender);
    QFuture<void> appendToSent(const QByteArray &message);
    // LOGOUT and drop the connection. Queued like any operation, so it never lands inside
    // another command's exchange; never fails.
    QFuture<void> close();
    // Reads the account's password now, queued like an operation, so the first connect finds
    // it read and the TLS handshake does not wait for the keyring. That connect takes it; any
    // later one reads afresh. A read that finds nothing or fails is not kept: the connect then
    // reads again and reports what it finds. With `known` (a password just saved), that is
    // held instead of reading. Held in memory only, never written anywhere.
    QFuture<void> readPasswordAhead(std::optional<QString> known = std::nullopt);

    // Tests a user name and password on connections of its own (no session, keychain or
    // store); answers the user name that signed in. Runs on the thread pool.
    static QFuture<QString> verify(const Account &account, const QString &password,
                                   double timeout = 60);
    static QString verifyBlocking(const Account &account, const QString &password,
                                  double timeout = 60);

    // What the session's worker knows; read only from within a queued operation.
    const Account account;
    std::unique_ptr<IMAPClient> client;
    std::optional<FolderMap> folders;
    bool listedThisLaunch = false;

    // Session-side building blocks of the operations (worker thread only).
    IMAPClient &connect();
    FolderMap resolveFolders(IMAPClient &client);
    void closeNow();

    // An operation body's view of one attempt. A body that is about to send a command the
    // server must not see twice (an APPEND, the COPY of a move without MOVE) calls
    // pastPointOfNoReturn(); a failure after that goes to the caller without a second attempt.
    struct Attempt {
        bool reused = false;
        bool committed = false;
        void pastPointOfNoReturn() { committed = true; }
    };
    template <typename Body>
    auto withRetry(Body body) -> decltype(body(std::declval<IMAPClient &>(), std::declval<Attempt &>()));

private:
    AccountSession(const Account &account, std::optional<FolderMap> folders,
                   PasswordReader readPassword, double timeout);
    void dropClient();
    // True when the error may be answered by dropping the connection and trying once more.
    static bool isConnectionFailure(const std::exception_ptr &error, bool *isClosed);

    // The operation bodies (AccountSessionOperations.cpp), run under withRetry.
    FolderResult doFetchFolder(MailboxKind kind, int count);
    QList<MessageSummary> doSearch(const QString &query, int limit);
    QMap<quint32, QByteArray> doFetchBodies(const QList<quint32> &uids, const QString &folder,
                                            quint32 uidValidity, const BodyGroupSink &onGroup);
    void doSetFlag(const QString &flag, bool add, const QList<quint32> &uids,
                   const QString &folder, quint32 uidValidity);
    void doMove(const QList<quint32> &uids, const QString &from, quint32 uidValidity,
                MailboxKind to);
    int doArchiveAll(const QString &sender);
    void doAppendToSent(const QByteArray &message);

    PasswordReader readPassword;
    std::optional<QString> passwordAhead;  // for the next connect; see readPasswordAhead
    const double timeout;
    SessionWorker worker;  // last: joined (after draining) before the fields above go
};

template <typename Body>
auto AccountSession::withRetry(Body body)
    -> decltype(body(std::declval<IMAPClient &>(), std::declval<Attempt &>()))
{
    Attempt first;
    first.reused = client != nullptr;
    try {
        return body(connect(), first);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        bool closed = false;
        if (!isConnectionFailure(error, &closed))
            throw;  // a MailError other than closed: the connection, if any, stays
        dropClient();
        if (first.committed || !(first.reused || closed))
            throw;
    }
    Attempt second;
    return body(connect(), second);
}

} // namespace solvane
