#pragma once

#include "model/InboxPiles.h"
#include "model/MailCategory.h"
#include "model/MessageSummary.h"

#include <QHash>
#include <QList>
#include <QString>

namespace solvane {

// One tab of the smart-inbox row: its pile, the pile's unread messages and whether it is the
// current tab.
struct InboxTab {
    MailCategory category = MailCategory::important;
    int count = 0;
    bool isSelected = false;

    // What stands beside the name: the number on Important, a dot on the others, nothing
    // without unread mail.
    enum class CountMark { none, number, dot };
    CountMark countMark() const;
    QString tooltip() const;
    QString accessibleName() const;

    bool operator==(const InboxTab &) const = default;
};

// The smart-inbox tab row: which tabs exist, their counts, and when the row folds to icons.
struct InboxTabRow {
    static QString name(MailCategory category);
    // The symbol of the compact form.
    static QString symbol(MailCategory category);

    // The inbox messages by pile, each in input order; a pile without mail has no entry.
    static QHash<MailCategory, QList<MessageSummary>> categoryCounts(
        const QList<MessageSummary> &messages, const SenderRules &rules);
    // Important, Updates and Promotions always; Social when the scope has social mail, read or
    // not, or when it is the current tab (so it stays until another tab is chosen).
    static QList<InboxTab> tabs(const QList<MessageSummary> &inbox, const SenderRules &rules,
                                MailCategory current);
    // The same from the inbox's counts by pile (MailStore::pileCounts).
    static QList<InboxTab> tabs(const QHash<MailCategory, PileCount> &piles, MailCategory current);

    // The row shows its full form when that fits the width it is given, else the compact form
    // (which it keeps even when that does not fit either).
    static bool isCompact(qreal fullWidth, qreal availableWidth);
    // In the compact form every tab but the selected one shows its symbol.
    static bool showsSymbol(const InboxTab &tab, bool compactRow);
};

} // namespace solvane
