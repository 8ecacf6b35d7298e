/*
 * Works out the toolbar from the message's mailbox kind and its seen and flagged states. The rows
 * are built anew on each call, in display order, so a changed message needs a new call. An inbox
 * message gets nine items with the divider, any other seven.
 */
#include "screens/mailbox/ReaderToolbar.h"

namespace solvane::ReaderToolbar {

QList<Item> items(const MessageSummary &message)
{
    const bool inbox = message.kind == MailboxKind::inbox;
    QList<Item> row{
        {Action::reply, QStringLiteral("arrowshape.turn.up.left"), QStringLiteral("Reply (R)")},
        {Action::replyAll, QStringLiteral("arrowshape.turn.up.left.2"), QStringLiteral("Reply All (A)")},
        {Action::forward, QStringLiteral("arrowshape.turn.up.right"), QStringLiteral("Forward (F)")},
        {Action::divider, QString(), QString()},
    };
    if (inbox)
        row.append({Action::archive, QStringLiteral("archivebox"), QStringLiteral("Archive (E)")});
    row.append({Action::trash, QStringLiteral("trash"), QStringLiteral("Move to Trash (Backspace)")});
    if (inbox)
        row.append({Action::reportSpam, QStringLiteral("xmark.bin"), QStringLiteral("Report Spam (Ctrl+Shift+J)")});
    // The star's symbol shows the present state, while its label names what a click does.
    row.append({Action::star, message.isFlagged ? QStringLiteral("star.fill") : QStringLiteral("star"),
                message.isFlagged ? QStringLiteral("Unstar (S)") : QStringLiteral("Star (S)"),
                message.isFlagged, true});
    // Here the symbol follows the action instead: a seen message gets the unread envelope, and
    // isOn stays false.
    row.append({Action::read, message.isSeen ? QStringLiteral("envelope.badge") : QStringLiteral("envelope.open"),
                message.isSeen ? QStringLiteral("Mark as Unread (U)") : QStringLiteral("Mark as Read (U)")});
    return row;
}

Trailing trailing(const MessageSummary &message)
{
    return message.kind == MailboxKind::junk ? Trailing::notSpam : Trailing::siblingApp;
}

} // namespace solvane::ReaderToolbar
