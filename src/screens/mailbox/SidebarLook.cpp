/*
 * Answers the look questions of sidebar rows for QML by filling a temporary SidebarRowLook and
 * asking it, so the rules themselves stay in that type; icon names come from a small table here,
 * with ListTexts behind it.
 */
#include "screens/mailbox/SidebarLook.h"

#include "screens/mailbox/ListTexts.h"
#include "screens/mailbox/SidebarRow.h"

#include <QHash>

namespace solvane {

QString SidebarLook::icon(const QString &symbol)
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
    // A symbol missing from the table yields an empty string, which hands the question to
    // ListTexts.
    const QString own = icons.value(symbol);
    return own.isEmpty() ? ListTexts::icon(symbol) : own;
}

bool SidebarLook::semibold(bool selected, bool emphasized)
{
    // The values are, in order, selected, quiet, emphasized and indent. Each of these wrappers
    // fills in what its caller passes and leaves the rest false or 0.
    return SidebarRowLook{selected, false, emphasized, 0}.semibold();
}

double SidebarLook::titleOpacity(bool selected, bool quiet)
{
    return SidebarRowLook{selected, quiet, false, 0}.titleOpacity();
}

double SidebarLook::fillOpacity(bool selected, bool hovering)
{
    return SidebarRowLook{selected, false, false, 0}.fillOpacity(hovering);
}

double SidebarLook::leadingPadding(double indent)
{
    return SidebarRowLook{false, false, false, indent}.leadingPadding();
}

double SidebarLook::symbolOpacity(bool quiet)
{
    return SidebarRowLook::symbolOpacity(quiet);
}

} // namespace solvane
