/*
 * Builds the context menu of a message row as a flat list of entries, one of which may carry a
 * submenu. The message's folder, flags, sender and sign-in code decide which entries appear and
 * how they are worded; nothing is carried out here, as each entry only names its command and the
 * data that goes with it.
 */
#include "screens/mailbox/RowContextMenu.h"

#include "model/SmartInbox.h"
#include "screens/mailbox/InboxTabRow.h"

namespace solvane {

namespace {

using Command = RowMenuEntry::Command;

RowMenuEntry item(Command command, const QString &text, bool selectsFirst)
{
    RowMenuEntry entry;
    entry.command = command;
    entry.text = text;
    entry.selectsFirst = selectsFirst;
    return entry;
}

RowMenuEntry divider()
{
    // A default entry already has the divider command, no text and no children.
    return {};
}

} // namespace

QList<RowMenuEntry> RowContextMenu::entries(const MessageSummary &message, MailCategory current)
{
    const bool inbox = message.kind == MailboxKind::inbox;
    QList<RowMenuEntry> menu{
        item(Command::reply, QStringLiteral("Reply"), true),
        item(Command::replyAll, QStringLiteral("Reply All"), true),
        item(Command::forward, QStringLiteral("Forward"), true),
        divider(),
        item(Command::toggleRead,
             message.isSeen ? QStringLiteral("Mark as Unread") : QStringLiteral("Mark as Read"),
             false),
        item(Command::toggleStar,
             message.isFlagged ? QStringLiteral("Unstar") : QStringLiteral("Star"), false),
        divider(),
    };
    // Archive and Report Spam are offered in the inbox only, Not Spam in junk only, and Move to
    // Trash in every folder.
    if (inbox)
        menu.append(item(Command::archive, QStringLiteral("Archive"), true));
    menu.append(item(Command::trash, QStringLiteral("Move to Trash"), true));
    if (inbox)
        menu.append(item(Command::markSpam, QStringLiteral("Report Spam"), true));
    if (message.kind == MailboxKind::junk)
        menu.append(item(Command::markNotSpam, QStringLiteral("Not Spam"), true));
    // What follows needs an inbox message with a sender. Returning before the next divider keeps
    // the menu from ending in one; a code without a sender gets no copy entry either.
    if (!inbox || !message.from)
        return menu;

    menu.append(divider());
    if (message.signInCode) {
        RowMenuEntry copy =
            item(Command::copyCode, QStringLiteral("Copy Code ") + displayCode(*message.signInCode),
                 false);
        copy.code = *message.signInCode;
        menu.append(copy);
    }
    RowMenuEntry always = item(Command::senderCategory,
                               QStringLiteral("Always Send ") + message.from->email
                                   + QStringLiteral(" To"),
                               false);
    for (MailCategory category : allMailCategories()) {
        // The pile the message is in now is no choice, so the submenu has one item fewer than
        // there are categories when the current one is among them.
        if (category == current)
            continue;
        RowMenuEntry choice = item(Command::senderCategory, InboxTabRow::name(category), false);
        choice.category = category;
        always.children.append(choice);
    }
    menu.append(always);
    return menu;
}

} // namespace solvane
