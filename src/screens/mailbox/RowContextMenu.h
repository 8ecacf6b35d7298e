#pragma once

#include "model/MailCategory.h"
#include "model/MessageSummary.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace solvane {

// One item of a message row's context menu: a command, a divider, or the submenu that files
// the sender under another pile.
struct RowMenuEntry {
    Q_GADGET

public:
    enum class Command {
        divider, reply, replyAll, forward, toggleRead, toggleStar, archive, trash, markSpam,
        markNotSpam, copyCode, senderCategory
    };
    Q_ENUM(Command)

    Command command = Command::divider;
    QString text;
    // The command acts on the selected message, so the row selects its message first.
    bool selectsFirst = false;
    // For copyCode: the code as stored (the text shows its display form).
    QString code;
    // For an item of the submenu: the pile it files the sender under.
    std::optional<MailCategory> category;
    // The submenu's items; a submenu has no command of its own.
    QList<RowMenuEntry> children;
};

struct RowContextMenu {
    // The items for the message in its folder, top to bottom; `current` is its pile now.
    static QList<RowMenuEntry> entries(const MessageSummary &message, MailCategory current);
};

} // namespace solvane
