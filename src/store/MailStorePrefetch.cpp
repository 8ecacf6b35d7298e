// Bodies of the newest messages that still lack a preview, and the test for new mail.
#include "store/MailStore.h"

#include "store/BodyDigester.h"

#include <QCoroFuture>
#include <QFileInfo>

#include <algorithm>

namespace solvane {
namespace {

constexpr int prefetchWindow = 40;
// Bigger bodies wait until the message is opened.
constexpr qint64 prefetchSizeLimit = 600000;
constexpr qint64 folderWindowSecs = 600;
constexpr qint64 clockWindowSecs = 21600;

QList<MessageSummary> newestOf(QList<MessageSummary> list, int count)
{
    std::stable_sort(list.begin(), list.end(), [](const MessageSummary &a, const MessageSummary &b) {
        return a.date > b.date;
    });
    if (list.size() > count)
        list.resize(count);
    return list;
}

} // namespace

QCoro::Task<void> MailStore::prefetchBodies(QUuid accountID)
{
    const std::shared_ptr<AccountSession> session = sessionsField.value(accountID);
    const auto snapshotAtStart = snapshotsField.constFind(accountID);
    if (!session || snapshotAtStart == snapshotsField.cend())
        co_return;
    // Candidates of all three kinds come from the lists as they are now; results land in the
    // lists as they are when the parsing ends.
    const QMap<MailboxKind, QList<MessageSummary>> lists = snapshotAtStart->messages;
    static const MailboxKind kinds[] = {MailboxKind::inbox, MailboxKind::sent, MailboxKind::junk};
    QPointer<MailStore> self(this);
    // One kind per call: each kind's work ends by returning, never by jumping out of a loop
    // body across a suspension (g++ 12 destroys such locals twice).
    for (int i = 0; i < 3 && self && self->isCurrent(accountID, session.get()); ++i) {
        QCoro::Task<void> kind = prefetchKind(accountID, session, kinds[i], lists.value(kinds[i]));
        co_await kind;
    }
}

QCoro::Task<void> MailStore::prefetchKind(QUuid accountID, std::shared_ptr<AccountSession> session,
                                          MailboxKind kind, QList<MessageSummary> list)
{
    QPointer<MailStore> self(this);
    auto stale = [&] { return !self || !self->isCurrent(accountID, session.get()); };
    QList<MessageSummary> candidates = newestOf(std::move(list), prefetchWindow);
    candidates.removeIf([](const MessageSummary &s) {
        return s.snippet.has_value() || s.size >= prefetchSizeLimit;
    });
    if (candidates.isEmpty())
        co_return;
    const QString folder = candidates.first().folder;
    const quint32 uidValidity = candidates.first().uidValidity;

    QHash<quint32, QString> subjects;
    for (const MessageSummary &c : std::as_const(candidates))
        if (!subjects.contains(c.uid))
            subjects.insert(c.uid, c.subject);
    // Parsing starts with each body's arrival: the ones on disk at once, each fetched group
    // while the next is on the wire.
    BodyDigester digester(std::move(subjects), kind == MailboxKind::inbox, env.parseObserver);

    QMap<quint32, QByteArray> fromDisk;
    QList<MessageSummary> missing;
    for (const MessageSummary &candidate : std::as_const(candidates)) {
        // A file cut short counts as missing; one that is there but cannot be read is skipped,
        // not downloaded again.
        if (!MailCache::hasMessage(candidate))
            missing.append(candidate);
        else if (const std::optional<QByteArray> raw = MailCache::readMessage(candidate))
            fromDisk.insert(candidate.uid, *raw);
    }
    digester.add(fromDisk);
    QSet<quint32> obtained(fromDisk.keyBegin(), fromDisk.keyEnd());
    if (!missing.isEmpty()) {
        QList<quint32> uids;
        for (const MessageSummary &m : std::as_const(missing))
            uids.append(m.uid);
        // Named, not temporaries of the awaiting expression: g++ 12 destroys those twice.
        const AccountSession::BodyGroupSink toDigester = [digester](const QMap<quint32, QByteArray> &group) mutable {
            digester.add(group);
        };
        QMap<quint32, QByteArray> fetched;
        try {
            QFuture<QMap<quint32, QByteArray>> fetching = session->fetchBodies(uids, folder, uidValidity, toDigester);
            fetched = co_await fetching;
        } catch (...) {
            // The bodies on disk still count; the rest is tried at the next sync.
        }
        if (stale())
            co_return;
        for (const MessageSummary &m : std::as_const(missing)) {
            const auto body = fetched.constFind(m.uid);
            if (body != fetched.cend()) { // a uid gone from the server stays a candidate
                MailCache::saveMessageLater(*body, m);
                obtained.insert(m.uid);
            }
        }
    }
    if (obtained.isEmpty())
        co_return;

    // Only bodies the prefetch obtained count: groups of a fetch that failed later are left
    // out, as if they had never come.
    QHash<quint32, BodyDigest> digests;
    const QList<QFuture<QHash<quint32, BodyDigest>>> batches = digester.batches();
    for (qsizetype i = 0; i < batches.size(); ++i) {
        QFuture<QHash<quint32, BodyDigest>> batch = batches[i];
        const QHash<quint32, BodyDigest> part = co_await batch;
        for (auto it = part.cbegin(); it != part.cend(); ++it)
            if (obtained.contains(it.key()))
                digests.insert(it.key(), it.value());
    }
    if (stale())
        co_return;
    applyDigests(accountID, kind, folder, uidValidity, digests);
}

void MailStore::applyDigests(const QUuid &accountID, MailboxKind kind, const QString &folder,
                             quint32 uidValidity, const QHash<quint32, BodyDigest> &digests)
{
    const auto current = snapshotsField.constFind(accountID);
    if (current == snapshotsField.cend())
        return;
    MailCache::FolderSnapshot snapshot = *current;
    const auto list = snapshot.messages.find(kind);
    if (list == snapshot.messages.end())
        return;
    for (MessageSummary &summary : *list) {
        // Matched within the folder the bodies came from: a list refilled meanwhile from
        // another folder (a renamed Sent) must not take these bodies by uid alone.
        if (summary.folder != folder || summary.uidValidity != uidValidity)
            continue;
        const auto digest = digests.constFind(summary.uid);
        if (digest == digests.cend())
            continue;
        summary.snippet = digest->snippet;
        summary.hasAttachments = digest->hasAttachments;
        if (digest->signInCode)
            summary.signInCode = digest->signInCode;
    }
    setSnapshot(accountID, snapshot);
    saveSnapshotAtSyncEnd(accountID);
    updateDockBadge();
}

bool MailStore::isNewMail(const MessageSummary &summary,
                          const QHash<QString, MessageSummary> &previous, const QDateTime &latest,
                          const QDateTime &now)
{
    return !previous.contains(summary.id()) && !summary.isSeen
        && summary.date > latest.addSecs(-folderWindowSecs)
        && summary.date > now.addSecs(-clockWindowSecs);
}

} // namespace solvane
