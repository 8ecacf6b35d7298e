/*
 * Translates the reader's symbol names into icon theme names through one constant table. The names
 * must match exactly, including case and suffix, and nothing falls back from a longer name to a
 * shorter one.
 */
#include "screens/mailbox/ReaderSymbols.h"

#include <QHash>

namespace solvane {

QString ReaderSymbols::themeName(const QString &symbol)
{
    // Built on the first call and shared by later ones. Every symbol the reader's toolbar puts on
    // a button needs an entry here, so a new button means a new line. The table can't be read
    // backwards: "envelope" and "envelope.badge" both give the unread icon.
    static const QHash<QString, QString> names{
        {QStringLiteral("arrowshape.turn.up.left"), QStringLiteral("mail-reply-sender-symbolic")},
        {QStringLiteral("arrowshape.turn.up.left.2"), QStringLiteral("mail-reply-all-symbolic")},
        {QStringLiteral("arrowshape.turn.up.right"), QStringLiteral("mail-forward-symbolic")},
        {QStringLiteral("archivebox"), QStringLiteral("mail-archive-symbolic")},
        {QStringLiteral("trash"), QStringLiteral("user-trash-symbolic")},
        {QStringLiteral("xmark.bin"), QStringLiteral("mail-mark-junk-symbolic")},
        {QStringLiteral("star"), QStringLiteral("non-starred-symbolic")},
        {QStringLiteral("star.fill"), QStringLiteral("starred-symbolic")},
        {QStringLiteral("envelope.badge"), QStringLiteral("mail-unread-symbolic")},
        {QStringLiteral("envelope.open"), QStringLiteral("mail-read-symbolic")},
        {QStringLiteral("envelope"), QStringLiteral("mail-unread-symbolic")},
        {QStringLiteral("key.horizontal"), QStringLiteral("dialog-password-symbolic")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy-symbolic")},
        {QStringLiteral("photo"), QStringLiteral("image-x-generic-symbolic")},
        {QStringLiteral("doc.richtext"), QStringLiteral("x-office-document-symbolic")},
        {QStringLiteral("doc.zipper"), QStringLiteral("package-x-generic-symbolic")},
        {QStringLiteral("calendar"), QStringLiteral("x-office-calendar-symbolic")},
        {QStringLiteral("doc"), QStringLiteral("text-x-generic-symbolic")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("folder-download-symbolic")},
        {QStringLiteral("eye.slash"), QStringLiteral("view-conceal-symbolic")},
        {QStringLiteral("checklist"), QStringLiteral("view-list-bullet-symbolic")},
    };
    // A missing key, such as the divider's empty symbol, gives an empty string rather than an
    // error.
    return names.value(symbol);
}

} // namespace solvane
