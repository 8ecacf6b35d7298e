/*
 * Turns mail categories into their stored text and back. Parsing compares the text with rawValue
 * for each entry of allMailCategories, so a new category must be added to both the list and the
 * switch.
 */
#include "model/MailCategory.h"

namespace solvane {

const QList<MailCategory> &allMailCategories()
{
    static const QList<MailCategory> all{MailCategory::important, MailCategory::updates,
                                         MailCategory::promotions, MailCategory::social};
    return all;
}

QString rawValue(MailCategory category)
{
    switch (category) {
    case MailCategory::important: return QStringLiteral("important");
    case MailCategory::updates: return QStringLiteral("updates");
    case MailCategory::promotions: return QStringLiteral("promotions");
    case MailCategory::social: return QStringLiteral("social");
    }
    // Reached only by a value outside the enum; it gives a null string.
    return {};
}

std::optional<MailCategory> mailCategoryFromRaw(QStringView raw)
{
    for (MailCategory category : allMailCategories()) {
        if (raw == rawValue(category))
            return category;
    }
    return std::nullopt;
}

} // namespace solvane
