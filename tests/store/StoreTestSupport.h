#pragma once

#include "model/Account.h"
#include "model/MailCache.h"
#include "model/MessageSummary.h"

#include <QDateTime>
#include <QDir>
#include <QString>
#include <QUuid>

namespace solvane::test {

// A fixed instant the store fixtures count from.
inline QDateTime base()
{
    return QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
}

inline Account makeAccount(const QString &email, Provider::ID provider,
                           std::optional<QString> nickname = std::nullopt)
{
    Account account;
    account.id = QUuid::createUuid();
    account.email = email;
    account.senderName = QStringLiteral("Test User");
    account.nickname = std::move(nickname);
    account.provider = provider;
    account.username = email;
    account.imap = ServerSettings{QStringLiteral("127.0.0.1"), 993, ConnectionSecurity::tls};
    account.smtp = ServerSettings{QStringLiteral("127.0.0.1"), 465, ConnectionSecurity::tls};
    return account;
}

// One summary of the account's folder for the kind, `minutes` after base().
inline MessageSummary makeSummary(const Account &account, MailboxKind kind, quint32 uid,
                                  int minutes, const QString &from = QStringLiteral("a@example.org"))
{
    MessageSummary s;
    s.accountID = account.id;
    s.kind = kind;
    s.folder = kind == MailboxKind::inbox ? QStringLiteral("INBOX") : rawValue(kind);
    s.uidValidity = 7;
    s.uid = uid;
    s.from = MailAddress{std::nullopt, from};
    s.subject = QStringLiteral("Message %1").arg(uid);
    s.date = base().addSecs(60 * minutes);
    // No size known: the planted raw files are shorter than any made-up size, and a cached
    // file shorter than its summary's size reads as missing.
    s.size = 0;
    return s;
}

// Empties the data folder the whole test program shares, between test functions.
inline void clearCache()
{
    QDir dir(MailCache::directory());
    for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        QFileInfo info(dir.filePath(entry));
        if (info.isDir())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
}

} // namespace solvane::test
