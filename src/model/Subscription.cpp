/*
 * Folds a flat list of message summaries into one record per sender, then ranks the records. A
 * single pass appends records in order of first appearance, while a hash from lower-cased address
 * to list position finds the record that a later message updates. Sorting has to come last,
 * because it moves records and makes those positions stale.
 */
#include "model/Subscription.h"

#include <QHash>

#include <algorithm>

namespace solvane {
namespace {

double openRate(const Subscription &s)
{
    // Dividing as doubles keeps the fraction: 1 opened of 4 gives 0.25, where integers would give
    // 0.
    return s.count == 0 ? 0.0 : double(s.opened) / double(s.count);
}

} // namespace

QList<Subscription> Subscription::group(const QList<MessageSummary> &summaries)
{
    QList<Subscription> records;
    QHash<QString, qsizetype> byEmail;
    for (const MessageSummary &summary : summaries) {
        if (!summary.listUnsubscribe || !summary.from || !summary.from->email.contains(u'@'))
            continue;
        const QString key = summary.from->email.toLower();
        const bool oneClick = summary.oneClickUnsubscribe.value_or(false);
        const auto known = byEmail.constFind(key);
        if (known == byEmail.cend()) {
            // The size before the append is the position the new record takes. An index stays
            // valid when the list reallocates; a pointer would not.
            byEmail.insert(key, records.size());
            records.append(Subscription{key, *summary.from, 1, summary.isSeen ? 1 : 0, summary.date,
                                        UnsubscribeMethod::fromHeader(summary.listUnsubscribe, oneClick),
                                        {summary.accountID}, summary});
            continue;
        }
        Subscription &record = records[*known];
        ++record.count;
        if (summary.isSeen)
            ++record.opened;
        if (!record.accountIDs.contains(summary.accountID))
            record.accountIDs.append(summary.accountID);
        // Strictly later, so among equal dates the message met first stays the newest.
        if (summary.date > record.latest) {
            record.newest = summary;
            record.latest = summary.date;
            record.address = *summary.from;
            if (auto method = UnsubscribeMethod::fromHeader(summary.listUnsubscribe, oneClick))
                record.method = std::move(method);
        }
    }
    std::stable_sort(records.begin(), records.end(), [](const Subscription &a, const Subscription &b) {
        const double rateA = openRate(a);
        const double rateB = openRate(b);
        if (rateA != rateB)
            return rateA < rateB;
        // With equal rates, 0 of 10 comes before 0 of 3.
        if (a.count != b.count)
            return a.count > b.count;
        return a.latest > b.latest;
    });
    return records;
}

} // namespace solvane
