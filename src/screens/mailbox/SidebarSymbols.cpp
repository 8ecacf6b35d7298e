#include "screens/mailbox/SidebarSymbols.h"

#include "screens/mailbox/ListTexts.h"

#include <QHash>

namespace solvane {

QString SidebarSymbols::icon(const QString &symbol)
{
    // The symbolic icons of the desktop theme nearest to each symbol's picture.
    static const QHash<QString, QString> icons{
        {"paperplane", "mail-send-symbolic"},
        {"xmark.bin", "mail-mark-junk-symbolic"},
        {"gearshape", "emblem-system-symbolic"},
        {"plus", "list-add-symbolic"},
        {"square.and.pencil", "document-edit-symbolic"},
        {"chevron.down", "pan-down-symbolic"},
        {"chevron.left", "go-previous-symbolic"},
    };
    const QString own = icons.value(symbol);
    return own.isEmpty() ? ListTexts::icon(symbol) : own;
}

} // namespace solvane
