#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace solvane {

// The role of a folder. Stored and exchanged by its raw value; the order of the cases is the
// order in which every list of kinds is walked.
enum class MailboxKind { inbox, sent, archive, trash, junk };

// Every kind, in case order.
const QList<MailboxKind> &allMailboxKinds();
QString rawValue(MailboxKind kind);
// Exact, case-sensitive match of one of the five raw values; anything else is no kind.
std::optional<MailboxKind> mailboxKindFromRaw(const QString &raw);

inline size_t qHash(MailboxKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

} // namespace solvane
