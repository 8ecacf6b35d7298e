#pragma once

#include "store/BodyDigest.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace solvane {

// Digests one kind's prefetched bodies on pool threads while the rest are still coming: the
// bodies read from disk at once, each group fetched from the server as soon as it is in, while
// the next group is on the wire. The prefetch then only waits for the last group's parsing.
// Copies share one state, so the session's worker can hand groups to the same digester.
class BodyDigester
{
public:
    // Codes are looked for only when `findCodes`, in the UID's subject (empty when unknown) and
    // the body's text; `observer` runs on the parsing thread before each batch.
    BodyDigester(QHash<quint32, QString> subjects, bool findCodes, std::function<void()> observer);

    // Starts digesting `bodies` at the utility priority, each body in a batch of its own. Safe
    // from any thread.
    void add(const QMap<quint32, QByteArray> &bodies);
    // Every batch started so far, in the order added (after a reconnect a UID comes in two
    // batches with the same bytes). Main thread, once nothing is added any more.
    QList<QFuture<QHash<quint32, BodyDigest>>> batches() const;

private:
    void start(QMap<quint32, QByteArray> bodies);

    struct State {
        QHash<quint32, QString> subjects;
        bool findCodes = false;
        std::function<void()> observer;
        mutable std::mutex mutex;
        QList<QFuture<QHash<quint32, BodyDigest>>> batches;
    };
    std::shared_ptr<State> state;
};

} // namespace solvane
