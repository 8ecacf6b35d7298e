/*
 * Builds the smart-inbox tabs and the texts and marks they show. Messages are sorted into piles,
 * the piles are reduced to counts, and the second `tabs` overload turns the counts into the row; a
 * caller that already has counts starts there. A tab carries the unread count, not the pile's
 * total.
 */
#include "screens/mailbox/InboxTabRow.h"

#include "model/SmartInbox.h"

#include <algorithm>

namespace solvane {

InboxTab::CountMark InboxTab::countMark() const
{
    if (count < 1)
        return CountMark::none;
    return category == MailCategory::important ? CountMark::number : CountMark::dot;
}

QString InboxTab::tooltip() const
{
    const QString name = InboxTabRow::name(category);
    // Important shows its number in the row, so the tooltip leaves it out. The others show only a
    // dot, and the tooltip gives the figure, as in "Updates: 3 unread".
    if (category == MailCategory::important || count < 1)
        return name;
    return QStringLiteral("%1: %2 unread").arg(name).arg(count);
}

QString InboxTab::accessibleName() const
{
    const QString name = InboxTabRow::name(category);
    // Unlike the tooltip, this tells the count for Important too.
    if (count < 1)
        return name;
    return QStringLiteral("%1, %2 unread").arg(name).arg(count);
}

QString InboxTabRow::name(MailCategory category)
{
    switch (category) {
    case MailCategory::important: return QStringLiteral("Important");
    case MailCategory::updates: return QStringLiteral("Updates");
    case MailCategory::promotions: return QStringLiteral("Promotions");
    case MailCategory::social: return QStringLiteral("Social");
    }
    // Reached only by a value outside the enumerators; without a default case the compiler can
    // warn about one left out above.
    return {};
}

QString InboxTabRow::symbol(MailCategory category)
{
    switch (category) {
    case MailCategory::important: return QStringLiteral("tray");
    case MailCategory::updates: return QStringLiteral("bell");
    case MailCategory::promotions: return QStringLiteral("tag");
    case MailCategory::social: return QStringLiteral("person.2");
    }
    return {};
}

QHash<MailCategory, QList<MessageSummary>> InboxTabRow::categoryCounts(
    const QList<MessageSummary> &messages, const SenderRules &rules)
{
    QHash<MailCategory, QList<MessageSummary>> piles;
    for (const MessageSummary &message : messages)
        piles[categorize(message, rules)].append(message);
    return piles;
}

QList<InboxTab> InboxTabRow::tabs(const QList<MessageSummary> &inbox, const SenderRules &rules,
                                  MailCategory current)
{
    QHash<MailCategory, PileCount> counts;
    const auto piles = categoryCounts(inbox, rules);
    for (auto pile = piles.cbegin(); pile != piles.cend(); ++pile) {
        PileCount &count = counts[pile.key()];
        count.messages = int(pile->size());
        // A pile of 5 messages with 2 seen gives 5 messages and 3 unread.
        count.unread = int(std::count_if(pile->begin(), pile->end(), [](const MessageSummary &m) { return !m.isSeen; }));
    }
    return tabs(counts, current);
}

QList<InboxTab> InboxTabRow::tabs(const QHash<MailCategory, PileCount> &piles, MailCategory current)
{
    QList<InboxTab> tabs;
    for (MailCategory category : allMailCategories()) {
        // The test is for an entry, not for unread mail, so a Social pile that is all read keeps
        // its tab, with a count of 0.
        if (category == MailCategory::social && !piles.contains(category)
            && current != MailCategory::social)
            continue;
        // A missing pile reads as a default PileCount, so the tab still appears.
        tabs.append({category, piles.value(category).unread, category == current});
    }
    return tabs;
}

bool InboxTabRow::isCompact(qreal fullWidth, qreal availableWidth)
{
    // An exact fit keeps the full form.
    return fullWidth > availableWidth;
}

bool InboxTabRow::showsSymbol(const InboxTab &tab, bool compactRow)
{
    return compactRow && !tab.isSelected;
}

} // namespace solvane
