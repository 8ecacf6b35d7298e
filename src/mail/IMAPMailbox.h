#pragma once

#include "mail/IMAPValue.h"

#include <QSet>
#include <QString>
#include <optional>

namespace solvane {

// One mailbox of a LIST response. The name stays in the server's encoding (modified UTF-7 for
// non-ASCII names; see decodeMailboxName) and is sent back exactly so.
struct IMAPMailbox {
    QString name;
    std::optional<QString> delimiter;
    QSet<QString> attributes;  // lower-cased, such as "\noselect", "\sent"

    // The mailbox of an untagged LIST response, or none for anything else.
    static std::optional<IMAPMailbox> fromListResponse(const IMAPResponse &response);

    bool operator==(const IMAPMailbox &) const = default;
};

inline size_t qHash(const IMAPMailbox &m, size_t seed = 0)
{
    return qHashMulti(seed, m.name, m.delimiter.value_or(QString()), m.delimiter.has_value(), m.attributes);
}

} // namespace solvane
