#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace solvane {

// The smart-inbox pile of a message. Stored and exchanged (JSON, settings, the MCP server's
// "category" argument) by its raw value; the case order is the order of the inbox tabs.
enum class MailCategory { important, updates, promotions, social };

// Every pile, in case order.
const QList<MailCategory> &allMailCategories();
QString rawValue(MailCategory category);
// Exact, case-sensitive match of one of the four raw values; anything else is no pile.
std::optional<MailCategory> mailCategoryFromRaw(QStringView raw);

inline size_t qHash(MailCategory category, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(category), seed);
}

// The user's per-sender piles: a lower-case address, or "@" and a lower-case domain for a rule
// that covers the whole domain.
using SenderRules = QHash<QString, MailCategory>;

} // namespace solvane
