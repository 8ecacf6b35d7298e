#pragma once

#include "platform/PrivateFiles.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace solvane {

// Writes cache files on a thread of its own, so the store's in-memory state moves on at once
// and a reply never waits on the disk. Files are still replaced atomically, one after another
// in the order first asked for; a second write of a file still waiting replaces the first in
// place (only the newest content of a file is worth writing). Readers in this process ask
// pendingBytes or waitFor first, so they never see a file older than what they asked to write.
class CacheWriter {
public:
    using Durability = PrivateFiles::Durability;

    // The process's one writer; its destructor writes what is still waiting.
    static CacheWriter &shared();

    CacheWriter();
    ~CacheWriter();
    CacheWriter(const CacheWriter &) = delete;
    CacheWriter &operator=(const CacheWriter &) = delete;

    // Writes `bytes` to `path` (in `folder`, created when missing) later.
    void write(const QString &folder, const QString &path, QByteArray bytes, Durability durability);
    // The same with the bytes made on the writer's thread, when their turn comes.
    void write(const QString &folder, const QString &path, std::function<QByteArray()> encode,
               Durability durability);

    // The bytes of a raw-bytes write of `path` not yet on disk.
    std::optional<QByteArray> pendingBytes(const QString &path) const;
    bool isPending(const QString &path) const;
    // Blocks until no write of `path` is waiting or running.
    void waitFor(const QString &path);
    // Blocks until every write asked for so far is done.
    void waitForAll();

private:
    struct Job {
        QString folder;
        std::optional<QByteArray> bytes;
        std::function<QByteArray()> encode;
        Durability durability = Durability::synced;
    };
    void enqueue(const QString &path, Job job);
    void run();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<QString> order;
    QHash<QString, Job> waiting;
    QString running;         // the path being written now, empty when idle
    Job runningJob;
    bool stopping = false;
    std::thread thread;
};

} // namespace solvane
