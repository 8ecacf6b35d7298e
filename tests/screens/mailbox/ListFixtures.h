/*
 * Builds message summaries and accounts with fixed defaults, so that a list test names only the
 * fields it is about. Both functions return fresh objects and keep no state between calls.
 */
#pragma once

#include "model/Account.h"
#include "model/MessageSummary.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace solvane::testing {

// A built-looking inbox summary: the fields the list reads, everything else left default.
inline MessageSummary summary(quint32 uid, const QString &fromEmail = QStringLiteral("ann@example.org"),
                              const QDateTime &date = QDateTime(QDate(2026, 3, 11), QTime(8, 0), Qt::UTC))
{
    MessageSummary m;
    m.accountID = QUuid::fromString(QStringLiteral("{6b1d4c59-0a62-4c39-9d1a-3c2f52f1d001}"));
    m.folder = QStringLiteral("INBOX");
    m.uidValidity = 7;
    m.uid = uid;
    // An empty sender address skips the assignment and leaves from at its default.
    if (!fromEmail.isEmpty())
        m.from = MailAddress{std::nullopt, fromEmail};
    m.subject = QStringLiteral("Subject %1").arg(uid);
    m.date = date;
    return m;
}

// The default id is generated anew on each call, so two accounts made without one differ, and
// neither matches the fixed accountID that summary() sets. Pass that id to tie an account to its
// messages.
inline Account account(const QString &email, const QUuid &id = QUuid::createUuid(),
                       Provider::ID provider = Provider::ID::other)
{
    Account a;
    a.id = id;
    a.email = email;
    a.provider = provider;
    return a;
}

} // namespace solvane::testing
