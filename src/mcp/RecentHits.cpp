/*
 * Keeps the hits in a list, newest at the front, with a hash from id to list position; both always
 * change together, and list iterators stay valid while other entries come and go.
 */
#include "mcp/RecentHits.h"

namespace solvane {

void RecentHits::remember(const MessageSummary &hit)
{
    const QString id = hit.id();
    if (const auto known = byID.constFind(id); known != byID.cend()) {
        newestFirst.erase(*known);
        byID.erase(known);
    }
    newestFirst.push_front(hit);
    byID.insert(id, newestFirst.begin());
    // The key is worked out again from the kept copy, so a change made through find() must leave
    // its id() as it was.
    while (byID.size() > capacity) {
        byID.remove(newestFirst.back().id());
        newestFirst.pop_back();
    }
}

MessageSummary *RecentHits::find(const QString &id)
{
    const auto known = byID.constFind(id);
    return known == byID.cend() ? nullptr : &**known;
}

const MessageSummary *RecentHits::find(const QString &id) const
{
    return const_cast<RecentHits *>(this)->find(id);
}

} // namespace solvane
