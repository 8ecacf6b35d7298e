// The IMAP operations of one account, each one body run under the retry rule.
#include "store/AccountSession.h"

#include "mail/IMAPClient.h"
#include "mail/IMAPSyntax.h"
#include "mail/MailError.h"
#include "model/Provider.h"

#include <QtConcurrent>

#include <QSet>

#include <algorithm>

namespace solvane {

namespace {

constexpr qsizetype bodyGroup = 8;
constexpr qsizetype moveGroup = 400;

template <typename T>
QList<QList<T>> groupsOf(const QList<T> &items, qsizetype size)
{
    QList<QList<T>> groups;
    for (qsizetype i = 0; i < items.size(); i += size)
        groups.append(items.mid(i, size));
    return groups;
}

std::optional<QString> folderName(const FolderMap &map, MailboxKind kind)
{
    switch (kind) {
    case MailboxKind::inbox: return map.inbox;
    case MailboxKind::sent: return map.sent;
    case MailboxKind::archive: return map.archive;
    case MailboxKind::trash: return map.trash;
    case MailboxKind::junk: return map.junk;
    }
    return std::nullopt;
}

QString roleName(MailboxKind kind)
{
    switch (kind) {
    case MailboxKind::sent: return QStringLiteral("Sent");
    case MailboxKind::archive: return QStringLiteral("Archive");
    case MailboxKind::trash: return QStringLiteral("Trash");
    case MailboxKind::junk: return QStringLiteral("Spam");
    case MailboxKind::inbox: break;
    }
    return QStringLiteral("Inbox");
}

// UIDs are only meaningful together with the UIDVALIDITY they were read under: after a folder
// was deleted and recreated (or renumbered by the server) the same UID names another message.
// A UID operation therefore acts only when the selected folder still reports the value the
// caller's summaries carry.
// Answers whether a SELECT was sent (which also proves the connection alive).
bool selectFor(IMAPClient &imap, const QString &folder, quint32 uidValidity)
{
    const bool selectSent = imap.selected != folder;
    if (selectSent)
        imap.select(folder);
    if (imap.selection.uidValidity != uidValidity)
        throw MailError::server(QStringLiteral(
            "The folder \u201C%1\u201D was renumbered on the server since it was last read "
            "(UIDVALIDITY %2, now %3). Refresh it and try again.")
                                    .arg(folder)
                                    .arg(uidValidity)
                                    .arg(imap.selection.uidValidity));
    return selectSent;
}

// Before a command the server must not see twice, prove that a reused connection is still
// alive with a command that changes nothing: a connection that had died while idle then fails
// here, where running the whole operation again is still safe.
void probeReused(IMAPClient &imap, const AccountSession::Attempt &attempt)
{
    if (attempt.reused)
        imap.run(QStringLiteral("CAPABILITY"));
}

} // namespace

QFuture<AccountSession::FolderResult> AccountSession::fetchFolder(MailboxKind kind, int count)
{
    return serialized([=](AccountSession &s) { return s.doFetchFolder(kind, count); });
}

QFuture<QList<MessageSummary>> AccountSession::search(const QString &query, int limit)
{
    return serialized([=](AccountSession &s) { return s.doSearch(query, limit); });
}

QFuture<QMap<quint32, QByteArray>> AccountSession::fetchBodies(const QList<quint32> &uids,
                                                               const QString &folder,
                                                               quint32 uidValidity,
                                                               BodyGroupSink onGroup)
{
    return serialized([=](AccountSession &s) { return s.doFetchBodies(uids, folder, uidValidity, onGroup); });
}

QFuture<void> AccountSession::setFlag(const QString &flag, bool add, const QList<quint32> &uids,
                                      const QString &folder, quint32 uidValidity)
{
    return serialized(
        [=](AccountSession &s) { s.doSetFlag(flag, add, uids, folder, uidValidity); });
}

QFuture<void> AccountSession::move(const QList<quint32> &uids, const QString &from,
                                   quint32 uidValidity, MailboxKind to)
{
    return serialized([=](AccountSession &s) { s.doMove(uids, from, uidValidity, to); });
}

QFuture<int> AccountSession::archiveAll(const QString &sender)
{
    return serialized([=](AccountSession &s) { return s.doArchiveAll(sender); });
}

QFuture<void> AccountSession::appendToSent(const QByteArray &message)
{
    return serialized([=](AccountSession &s) { s.doAppendToSent(message); });
}

AccountSession::FolderResult AccountSession::doFetchFolder(MailboxKind kind, int count)
{
    count = std::max(count, 1);
    return withRetry([&](IMAPClient &imap, Attempt &) {
        FolderResult result{resolveFolders(imap), {}};
        const std::optional<QString> name = folderName(result.folders, kind);
        if (!name)
            return result;
        // Always select: the newest-message range counts from this SELECT's EXISTS.
        const IMAPSelection selection = imap.select(*name);
        for (const IMAPFetch &fetch : imap.fetchRecent(count)) {
            if (auto summary = MessageSummary::fromFetch(fetch, account.id, *name, kind,
                                                         selection.uidValidity))
                result.messages.append(std::move(*summary));
        }
        return result;
    });
}

QList<MessageSummary> AccountSession::doSearch(const QString &query, int limit)
{
    limit = std::max(limit, 0);
    return withRetry([&](IMAPClient &imap, Attempt &) {
        const FolderMap map = resolveFolders(imap);
        QList<MessageSummary> found;
        for (MailboxKind kind : {MailboxKind::inbox, MailboxKind::archive, MailboxKind::sent}) {
            const std::optional<QString> name = folderName(map, kind);
            if (!name)
                continue;
            const IMAPSelection selection = imap.select(*name);
            QList<quint32> uids = imap.searchText(query);
            std::sort(uids.begin(), uids.end());
            if (uids.size() > limit)
                uids = uids.mid(uids.size() - limit);
            for (const IMAPFetch &fetch : imap.fetchHeaders(uids)) {
                if (auto summary = MessageSummary::fromFetch(fetch, account.id, *name, kind,
                                                             selection.uidValidity))
                    found.append(std::move(*summary));
            }
        }
        return found;
    });
}

QMap<quint32, QByteArray> AccountSession::doFetchBodies(const QList<quint32> &uids,
                                                        const QString &folder,
                                                        quint32 uidValidity,
                                                        const BodyGroupSink &onGroup)
{
    return withRetry([&](IMAPClient &imap, Attempt &) {
        selectFor(imap, folder, uidValidity);
        QMap<quint32, QByteArray> bodies;
        for (const QList<quint32> &group : groupsOf(uids, bodyGroup)) {
            const QMap<quint32, QByteArray> part = imap.fetchBody(group);
            if (onGroup)
                onGroup(part);
            bodies.insert(part);
        }
        return bodies;
    });
}

void AccountSession::doSetFlag(const QString &flag, bool add, const QList<quint32> &uids,
                               const QString &folder, quint32 uidValidity)
{
    withRetry([&](IMAPClient &imap, Attempt &) {
        selectFor(imap, folder, uidValidity);
        imap.store(uids, {flag}, add);
    });
}

void AccountSession::doMove(const QList<quint32> &uids, const QString &from, quint32 uidValidity,
                            MailboxKind to)
{
    withRetry([&](IMAPClient &imap, Attempt &attempt) {
        const FolderMap map = resolveFolders(imap);
        const std::optional<QString> target = folderName(map, to);
        if (!target)
            throw MailError::missingFolder(roleName(to));
        const bool selectSent = selectFor(imap, from, uidValidity);
        if (uids.isEmpty())
            return;
        if (!imap.capabilities.contains(QStringLiteral("MOVE"))) {
            // Without MOVE the client copies, flags and expunges: a COPY that reached the
            // server before the connection broke would be copied a second time by a retry.
            if (!selectSent)
                probeReused(imap, attempt);
            attempt.pastPointOfNoReturn();
        }
        imap.move(uids, *target);
    });
}

int AccountSession::doArchiveAll(const QString &sender)
{
    const QString wanted = sender.trimmed().toLower();
    return withRetry([&](IMAPClient &imap, Attempt &attempt) {
        const FolderMap map = resolveFolders(imap);
        if (!map.archive)
            throw MailError::missingFolder(roleName(MailboxKind::archive));
        const IMAPSelection selection = imap.select(map.inbox);
        const QList<quint32> hits = imap.searchFrom(wanted);
        // SEARCH FROM matches substrings of the whole header (news@ also finds dailynews@),
        // so each hit's From is read and only an exact address match is moved, in the
        // order the server listed the hits.
        QSet<quint32> exact;
        for (const QList<quint32> &group : groupsOf(hits, moveGroup)) {
            for (const IMAPFetch &fetch : imap.fetchHeaders(group)) {
                const auto summary = MessageSummary::fromFetch(fetch, account.id, map.inbox,
                                                               MailboxKind::inbox,
                                                               selection.uidValidity);
                if (summary && summary->from && summary->from->email.toLower() == wanted)
                    exact.insert(summary->uid);
            }
        }
        QList<quint32> matched;
        for (quint32 uid : hits) {
            if (exact.contains(uid) && !matched.contains(uid))
                matched.append(uid);
        }
        if (!matched.isEmpty() && !imap.capabilities.contains(QStringLiteral("MOVE")))
            attempt.pastPointOfNoReturn();
        for (const QList<quint32> &group : groupsOf(matched, moveGroup))
            imap.move(group, *map.archive);
        return int(matched.size());
    });
}

void AccountSession::doAppendToSent(const QByteArray &message)
{
    withRetry([&](IMAPClient &imap, Attempt &attempt) {
        const FolderMap map = resolveFolders(imap);
        if (!map.sent)
            return;
        probeReused(imap, attempt);
        // Once the APPEND line is out the server may store the message even if the
        // connection then breaks; a second APPEND would file it twice.
        attempt.pastPointOfNoReturn();
        imap.runWithLiteral(QStringLiteral("APPEND ") + imapQuoted(*map.sent)
                                + QStringLiteral(" (\\Seen)"),
                            message);
    });
}

QFuture<QString> AccountSession::verify(const Account &account, const QString &password,
                                        double timeout)
{
    return QtConcurrent::run(
        [account, password, timeout] { return verifyBlocking(account, password, timeout); });
}

QString AccountSession::verifyBlocking(const Account &account, const QString &password,
                                       double timeout)
{
    QStringList candidates{account.username};
    if (Provider::preset(account.provider).triesLocalPart) {
        const QStringList pieces = account.username.split(QLatin1Char('@'), Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            candidates.append(pieces.first());
    }
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        std::unique_ptr<IMAPClient> imap =
            IMAPClient::connect(account.imap.host, int(account.imap.port), timeout);
        try {
            imap->login(candidates[i], password);
            imap->listMailboxes();
        } catch (const MailError &error) {
            imap->connection().cancel();
            if (error.kind == MailError::Kind::authentication && i + 1 < candidates.size())
                continue;
            throw;
        } catch (...) {
            imap->connection().cancel();
            throw;
        }
        try {
            imap->run(QStringLiteral("LOGOUT"));
        } catch (...) {
        }
        imap->connection().cancel();
        return candidates[i];
    }
    throw MailError::authentication(QString());  // not reached: the last refusal is rethrown
}

} // namespace solvane
