#pragma once

#include "model/Account.h"
#include "model/MailCache.h"
#include "model/MessageSummary.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QStringList>

namespace solvane::bench {

// Points HOME and the XDG folders into `root`, so a program started by a benchmark sees only
// the benchmark's accounts and settings.
inline void usePrivateHome(const QString &root)
{
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = root + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        qputenv(name, path.toUtf8());
    }
}

inline void usePrivateHome(const QTemporaryDir &root)
{
    usePrivateHome(root.path());
}

// A mail cache of made-up accounts, each with an inbox of cached messages, written where the
// program will look for it (XDG_DATA_HOME must already point into a scratch folder). The
// accounts point at a closed local port: any refresh fails at once and the cache stays as is.
inline void writeCache(int accountCount, int messagesPerAccount)
{
    QList<Account> accounts;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QStringList senders{"boss@work.test", "news@shop.test", "billing@bank.test", "friend@mail.test",
                              "noreply@social.test"};
    for (int a = 0; a < accountCount; ++a) {
        Account account;
        account.id = QUuid::createUuid();
        account.email = QStringLiteral("user%1@bench.test").arg(a);
        account.senderName = QStringLiteral("User %1").arg(a);
        account.username = account.email;
        account.provider = Provider::ID::other;
        account.imap = ServerSettings{QStringLiteral("127.0.0.1"), 1, ConnectionSecurity::tls};
        account.smtp = ServerSettings{QStringLiteral("127.0.0.1"), 1, ConnectionSecurity::tls};
        accounts.append(account);

        MailCache::FolderSnapshot snapshot;
        FolderMap folders;
        folders.archive = QStringLiteral("Archive");
        folders.sent = QStringLiteral("Sent");
        snapshot.folders = folders;
        QList<MessageSummary> inbox;
        for (int m = 0; m < messagesPerAccount; ++m) {
            MessageSummary summary;
            summary.accountID = account.id;
            summary.folder = QStringLiteral("INBOX");
            summary.uidValidity = 1;
            summary.uid = quint32(m + 1);
            summary.from = MailAddress{QStringLiteral("Sender %1").arg(m % 7), senders.at(m % senders.size())};
            summary.to = {MailAddress{std::nullopt, account.email}};
            summary.subject = QStringLiteral("Message %1 of account %2 about the quarterly numbers").arg(m).arg(a);
            summary.date = now.addSecs(-600 * (m + a));
            summary.isSeen = m % 3 == 0;
            summary.size = 4000;
            summary.snippet = QStringLiteral("Hello, here is the text that starts message %1.").arg(m);
            inbox.append(summary);
        }
        snapshot.messages.insert(MailboxKind::inbox, inbox);
        MailCache::saveSnapshot(snapshot, account.id);
    }
    MailCache::saveAccounts(accounts);
}

} // namespace solvane::bench
