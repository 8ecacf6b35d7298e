/*
 * Gives the views the list's icon names, section heading and heading font, and the tab row's fit
 * test. Heading and fit rule are forwarded to the classes that own them, so the views and those
 * classes cannot disagree.
 */
#include "screens/mailbox/ListTexts.h"

#include "app/design/Typeface.h"
#include "screens/mailbox/InboxTabRow.h"
#include "screens/mailbox/MessageRowsModel.h"

#include <QHash>

namespace solvane {

QString ListTexts::icon(const QString &symbol)
{
    // The symbolic icons of the desktop theme nearest to each symbol's picture.
    static const QHash<QString, QString> icons{
        {"tray", "mail-unread-symbolic"},
        {"bell", "preferences-system-notifications-symbolic"},
        {"tag", "user-bookmarks-symbolic"},
        {"person.2", "system-users-symbolic"},
        {"star", "non-starred-symbolic"},
        {"star.fill", "starred-symbolic"},
        {"checkmark", "object-select-symbolic"},
        {"magnifyingglass", "edit-find-symbolic"},
        {"xmark.circle.fill", "edit-clear-symbolic"},
        {"arrow.clockwise", "view-refresh-symbolic"},
        {"paperclip", "mail-attachment-symbolic"},
        {"doc.on.doc", "edit-copy-symbolic"},
        {"chevron.right", "go-next-symbolic"},
        {"newspaper", "x-office-document-symbolic"},
    };
    // A symbol missing from the table yields a default-constructed, empty string instead of a
    // fallback icon.
    return icons.value(symbol);
}

QString ListTexts::serverSection()
{
    return MessageRowsModel::serverSection();
}

QFont ListTexts::sectionFont()
{
    // Works on a copy of the shared heading font, so the wider spacing stays within this list.
    QFont font = Typeface::sectionHeader();
    // Absolute spacing adds a fixed distance after each letter, whatever the font size.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    return font;
}

bool ListTexts::compactTabs(qreal fullWidth, qreal availableWidth)
{
    return InboxTabRow::isCompact(fullWidth, availableWidth);
}

} // namespace solvane
