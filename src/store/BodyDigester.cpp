#include "store/BodyDigester.h"

#include <QThread>
#include <QtConcurrent>

namespace solvane {

BodyDigester::BodyDigester(QHash<quint32, QString> subjects, bool findCodes, std::function<void()> observer)
    : state(std::make_shared<State>())
{
    state->subjects = std::move(subjects);
    state->findCodes = findCodes;
    state->observer = std::move(observer);
}

void BodyDigester::add(const QMap<quint32, QByteArray> &bodies)
{
    // One batch per body, so a group's bodies are parsed side by side and the wait after the
    // last group is that of its slowest body, not of the whole group.
    for (auto it = bodies.cbegin(); it != bodies.cend(); ++it) {
        QMap<quint32, QByteArray> one;
        one.insert(it.key(), it.value());
        start(std::move(one));
    }
}

void BodyDigester::start(QMap<quint32, QByteArray> bodies)
{
    // The state's subjects and switches are set once, before the first batch, and only read.
    QFuture<QHash<quint32, BodyDigest>> batch = QtConcurrent::run([state = state, bodies = std::move(bodies)] {
        QThread *thread = QThread::currentThread();
        const QThread::Priority before = thread->priority();
        thread->setPriority(QThread::LowPriority);
        if (state->observer)
            state->observer();
        QHash<quint32, BodyDigest> out = digestBodies(bodies, state->subjects, state->findCodes);
        thread->setPriority(before == QThread::InheritPriority ? QThread::NormalPriority : before);
        return out;
    });
    const std::lock_guard lock(state->mutex);
    state->batches.append(std::move(batch));
}

QList<QFuture<QHash<quint32, BodyDigest>>> BodyDigester::batches() const
{
    const std::lock_guard lock(state->mutex);
    return state->batches;
}

} // namespace solvane
