#pragma once

// What the cache-writing program writes in its round `generation`, and how to tell a file's
// generation back from its contents: each file of a round differs from every other round's.
#include "model/Account.h"
#include "model/MailCache.h"
#include "model/MessageSummary.h"

#include <optional>

namespace solvane::testing {

inline const QUuid cacheAccountA(QStringLiteral("6B8F3C0E-2D41-4F7A-9C55-0E1D2A3B4C5D"));
inline const QUuid cacheAccountB(QStringLiteral("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"));

// Big enough that a write takes a while, so a kill often lands in the middle of one.
constexpr int messagesPerList = 2000;
constexpr qsizetype rawMessageBytes = 1 << 20;

inline QList<Account> accountsOf(int generation)
{
    QList<Account> accounts;
    for (const QUuid &id : {cacheAccountA, cacheAccountB}) {
        Account account;
        account.id = id;
        account.email = id == cacheAccountA ? QStringLiteral("ann@example.org") : QStringLiteral("bob@example.org");
        account.senderName = QStringLiteral("Generation %1").arg(generation);
        account.provider = Provider::ID::fastmail;
        account.username = account.email;
        account.imap = {QStringLiteral("imap.example.org"), 993, ConnectionSecurity::tls};
        account.smtp = {QStringLiteral("smtp.example.org"), 465, ConnectionSecurity::tls};
        accounts.append(account);
    }
    return accounts;
}

inline MessageSummary cachedSummary(const QUuid &accountID, quint32 uid, int generation)
{
    MessageSummary s;
    s.accountID = accountID;
    s.folder = QStringLiteral("INBOX");
    s.kind = MailboxKind::inbox;
    s.uidValidity = 7;
    s.uid = uid;
    s.from = MailAddress{QStringLiteral("Ola"), QStringLiteral("ola@example.org")};
    s.to = {MailAddress{std::nullopt, QStringLiteral("me@example.org")}};
    s.subject = QStringLiteral("%1 Message %2 of a list written again and again").arg(generation).arg(uid);
    s.date = QDateTime::fromMSecsSinceEpoch(1700000000123 + qint64(uid) * 1000, Qt::UTC);
    s.size = 4321;
    return s;
}

inline MailCache::FolderSnapshot snapshotOf(const QUuid &accountID, int generation)
{
    MailCache::FolderSnapshot snapshot;
    QList<MessageSummary> &inbox = snapshot.messages[MailboxKind::inbox];
    for (int uid = 1; uid <= messagesPerList; ++uid)
        inbox.append(cachedSummary(accountID, quint32(uid), generation));
    return snapshot;
}

// The raw message kept for uid 1 of account A.
inline QByteArray rawOf(int generation)
{
    QByteArray raw = "Subject: " + QByteArray::number(generation) + "\r\n\r\n";
    raw += QByteArray(rawMessageBytes, char('a' + generation % 26));
    return raw;
}

// The generation a text starts with ("12 Message…", "Generation 12", "Subject: 12").
inline std::optional<int> generationIn(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && !text[begin].isDigit())
        ++begin;
    qsizetype end = begin;
    while (end < text.size() && text[end].isDigit())
        ++end;
    bool ok = false;
    const int generation = text.mid(begin, end - begin).toInt(&ok);
    return ok ? std::optional<int>(generation) : std::nullopt;
}

} // namespace solvane::testing
