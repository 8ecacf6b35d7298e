/*
 * Picks a server folder for each role out of one LIST answer. Mailboxes that cannot hold mail are
 * dropped first; then a role is searched by flag over the whole list and, only if that finds
 * nothing, by name. Names are compared decoded and in lower case, but the raw listed name is
 * returned. A role without a match stays unset, while the inbox keeps its default.
 */
#include "model/FolderMap.h"

#include "mail/IMAPMailbox.h"
#include "mail/MailboxName.h"

namespace solvane {
namespace {

// Well-known folder names, lower case, each list in the order it is searched: the order, not
// the server's LIST order, decides between two candidates.
const QStringList &sentNames()
{
    static const QStringList names{"sent", "sent items", "sent messages", "sent mail",
                                   "wysłane", "elementy wysłane", "gesendet", "enviados"};
    return names;
}
const QStringList &archiveNames()
{
    static const QStringList names{"archive", "archiwum", "archiv"};
    return names;
}
const QStringList &allMailNames()
{
    static const QStringList names{"all mail"};
    return names;
}
const QStringList &trashNames()
{
    static const QStringList names{"trash", "deleted messages", "deleted items", "bin", "kosz",
                                   "elementy usunięte", "papierkorb"};
    return names;
}
const QStringList &junkNames()
{
    static const QStringList names{"spam", "junk", "junk e-mail", "junk email", "bulk mail",
                                   "bulk", "wiadomości-śmieci", "niechciane", "spam-wiadomości",
                                   "spamverdacht", "correo no deseado"};
    return names;
}

// A mailbox that cannot be selected (a bare hierarchy node, or one the server says is gone)
// can hold no mail and takes no role.
QList<IMAPMailbox> usable(const QList<IMAPMailbox> &mailboxes)
{
    QList<IMAPMailbox> result;
    for (const IMAPMailbox &m : mailboxes)
        if (!m.attributes.contains(QLatin1String("\\noselect"))
            && !m.attributes.contains(QLatin1String("\\nonexistent")))
            result.append(m);
    return result;
}

bool matchesName(const IMAPMailbox &mailbox, const QString &name)
{
    // Decoding comes before lower-casing because the encoded runs of modified UTF-7 are
    // case-sensitive.
    const QString decoded = decodeMailboxName(mailbox.name).toLower();
    if (decoded == name)
        return true;
    if (!mailbox.delimiter || mailbox.delimiter->isEmpty())
        return false;
    // With the delimiter "/", "Mail/Sent Items" splits into "mail" and "sent items", so it matches
    // the name "sent items".
    const QStringList parts = decoded.split(mailbox.delimiter->toLower());
    return parts.last() == name;
}

} // namespace

std::optional<QString> FolderMap::findFolder(const QString &flag, const QStringList &names,
                                             const QList<IMAPMailbox> &listed)
{
    const QList<IMAPMailbox> mailboxes = usable(listed);
    for (const IMAPMailbox &m : mailboxes)
        if (m.attributes.contains(flag))
            return m.name;
    // Names form the outer loop: with "Bin" listed before "Trash", "trash" is tried on every
    // mailbox first, and Trash wins.
    for (const QString &name : names)
        for (const IMAPMailbox &m : mailboxes)
            if (matchesName(m, name))
                return m.name;
    return std::nullopt;
}

FolderMap FolderMap::fromMailboxes(const QList<IMAPMailbox> &listed)
{
    const QList<IMAPMailbox> mailboxes = usable(listed);
    FolderMap map;
    for (const IMAPMailbox &m : mailboxes) {
        // IMAP treats INBOX as case-insensitive, so any spelling matches and the server's own is
        // kept.
        if (m.name.toUpper() == QLatin1String("INBOX")) {
            map.inbox = m.name;
            break;
        }
    }
    map.sent = findFolder(QStringLiteral("\\sent"), sentNames(), mailboxes);
    map.archive = findFolder(QStringLiteral("\\archive"), archiveNames(), mailboxes);
    // The all-mail folder is a fallback: an archive folder found merely by name still beats a
    // mailbox flagged \all.
    if (!map.archive)
        map.archive = findFolder(QStringLiteral("\\all"), allMailNames(), mailboxes);
    map.trash = findFolder(QStringLiteral("\\trash"), trashNames(), mailboxes);
    map.junk = findFolder(QStringLiteral("\\junk"), junkNames(), mailboxes);
    return map;
}

} // namespace solvane
