/*
 * Turns mailbox kinds into their stored text and back, with one table serving both directions.
 */
#include "model/MailboxKind.h"

namespace solvane {
namespace {
// Indexed by the enum's number, so the order must match MailboxKind: trash is 3 and finds "trash"
// at index 3.
const char *const rawKinds[] = {"inbox", "sent", "archive", "trash", "junk"};
}

const QList<MailboxKind> &allMailboxKinds()
{
    static const QList<MailboxKind> kinds{MailboxKind::inbox, MailboxKind::sent,
                                          MailboxKind::archive, MailboxKind::trash,
                                          MailboxKind::junk};
    return kinds;
}

QString rawValue(MailboxKind kind)
{
    return QString::fromLatin1(rawKinds[int(kind)]);
}

std::optional<MailboxKind> mailboxKindFromRaw(const QString &raw)
{
    for (MailboxKind kind : allMailboxKinds())
        if (raw == QLatin1String(rawKinds[int(kind)]))
            return kind;
    return std::nullopt;
}

} // namespace solvane
