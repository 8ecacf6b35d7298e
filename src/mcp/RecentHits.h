#pragma once

#include "model/MessageSummary.h"

#include <QHash>
#include <QString>

#include <list>

namespace solvane {

// The search hits a server keeps so that later calls can read and change them by id: only the
// most recently found `capacity`, the oldest forgotten first, so a server that runs for days
// holds a bounded number of them. A hit found again counts as new.
class RecentHits
{
public:
    explicit RecentHits(qsizetype capacity) : capacity(capacity) {}

    void remember(const MessageSummary &hit);
    // The remembered copy, to read or to change in place; none once forgotten.
    MessageSummary *find(const QString &id);
    const MessageSummary *find(const QString &id) const;
    qsizetype size() const { return byID.size(); }

private:
    qsizetype capacity;
    std::list<MessageSummary> newestFirst;
    QHash<QString, std::list<MessageSummary>::iterator> byID;
};

} // namespace solvane
