#pragma once

#include "mail/MailError.h"
#include "model/Account.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <QTest>
#include <QUuid>

#include <optional>

namespace solvane::test {

// An account on 127.0.0.1 at the given port.
inline Account localAccount(quint16 port, const QString &username,
                            Provider::ID provider = Provider::ID::other)
{
    Account account;
    account.id = QUuid::createUuid();
    account.email = username.contains(QLatin1Char('@')) ? username : username + QStringLiteral("@example.org");
    account.senderName = QStringLiteral("Test User");
    account.provider = provider;
    account.username = username;
    account.imap = ServerSettings{QStringLiteral("127.0.0.1"), port, ConnectionSecurity::tls};
    account.smtp = ServerSettings{QStringLiteral("127.0.0.1"), 1, ConnectionSecurity::tls};
    account.savesSentMail = false;
    return account;
}

// The mail error a finished future failed with, if it failed with one.
template <typename T>
std::optional<MailError> mailErrorOf(QFuture<T> future)
{
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            future.result();
    } catch (const MailError &error) {
        return error;
    }
    return std::nullopt;
}

namespace detail {
inline QCoro::Task<void> capture(QCoro::Task<void> task, bool &done, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}
} // namespace detail

// Runs a store coroutine to its end on this thread's event loop and hands back what it threw.
// (QCoro::waitFor never returns when the task throws.)
inline std::exception_ptr runTask(QCoro::Task<void> task, int ms = 120000)
{
    bool done = false;
    std::exception_ptr error;
    QCoro::Task<void> wrapper = detail::capture(std::move(task), done, error);
    if (!QTest::qWaitFor([&] { return done; }, ms))
        qFatal("a store task did not end");
    return error;
}

inline std::optional<MailError> mailErrorOf(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const MailError &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace solvane::test
