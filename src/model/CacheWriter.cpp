/*
 * Queues file writes by path and carries them out one at a time on a background thread. A path
 * waits in both order, which gives its turn, and waiting, which holds its newest job; run moves it
 * to running while it is written. One mutex guards all of this: wake tells the thread of work or
 * shutdown, done tells waiters that a write ended.
 */
#include "model/CacheWriter.h"

namespace solvane {

CacheWriter &CacheWriter::shared()
{
    static CacheWriter writer;
    return writer;
}

CacheWriter::CacheWriter()
    : thread([this] { run(); })
{
}

CacheWriter::~CacheWriter()
{
    {
        // Set under the lock, so the thread cannot miss it between testing its condition and going
        // to sleep.
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void CacheWriter::write(const QString &folder, const QString &path, QByteArray bytes,
                        Durability durability)
{
    enqueue(path, Job{folder, std::move(bytes), {}, durability});
}

void CacheWriter::write(const QString &folder, const QString &path,
                        std::function<QByteArray()> encode, Durability durability)
{
    enqueue(path, Job{folder, std::nullopt, std::move(encode), durability});
}

void CacheWriter::enqueue(const QString &path, Job job)
{
    {
        const std::lock_guard lock(mutex);
        const auto it = waiting.find(path);
        if (it != waiting.end()) {
            *it = std::move(job); // keeps its place in the order
        } else {
            // A path being written at this moment has already left waiting, so a new write of it
            // queues again behind the others.
            waiting.insert(path, std::move(job));
            order.push_back(path);
        }
    }
    wake.notify_one();
}

std::optional<QByteArray> CacheWriter::pendingBytes(const QString &path) const
{
    const std::lock_guard lock(mutex);
    // The waiting job is looked at first because it is newer than the one running. A job with an
    // encoder has no bytes yet and gives no value.
    if (const auto it = waiting.constFind(path); it != waiting.cend())
        return it->bytes;
    if (running == path)
        return runningJob.bytes;
    return std::nullopt;
}

bool CacheWriter::isPending(const QString &path) const
{
    const std::lock_guard lock(mutex);
    return waiting.contains(path) || running == path;
}

void CacheWriter::waitFor(const QString &path)
{
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return !waiting.contains(path) && running != path; });
}

void CacheWriter::waitForAll()
{
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return order.empty() && running.isEmpty(); });
}

void CacheWriter::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || !order.empty(); });
        // Stopping alone does not end the loop; jobs still queued are written first.
        if (order.empty())
            return; // stopping, and everything asked for is written
        running = order.front();
        order.pop_front();
        runningJob = waiting.take(running);
        const QString path = running;
        const Job job = runningJob;
        // Encoding and disk work run without the lock, so callers can queue and query meanwhile.
        lock.unlock();
        // Errors are the cache's to swallow: the previous file (or none) stays, and the next
        // write of the same file tries again.
        PrivateFiles::makeDirectory(job.folder);
        // An encoder gives nothing when encoding failed: then nothing is written.
        const QByteArray bytes = job.bytes ? *job.bytes : job.encode();
        // Empty raw bytes are still written as an empty file.
        if (job.bytes || !bytes.isEmpty())
            PrivateFiles::writeAtomically(path, bytes, nullptr, job.durability);
        lock.lock();
        running.clear();
        runningJob = Job{};
        // Waiters may be waiting for different paths, so all are woken to test their own
        // condition.
        done.notify_all();
    }
}

} // namespace solvane
