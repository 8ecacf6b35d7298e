/*
 * Fetches and parses the body of a message being opened, asking the parsed forms in memory first,
 * then the raw copy on disk, then the account's session. A fresh parse is remembered in compact
 * form under the message's id, and it also fills in the snippet and attachment flag of a summary
 * that has no snippet yet. The map of parsed messages and the list of their order are shared state
 * that must change together, since the list decides which entry is dropped.
 */
#include "store/MailStore.h"

#include "mail/HTMLText.h"
#include "mail/MailError.h"
#include "store/DemoData.h"

#include <QCoroFuture>
#include <QPointer>
#include <QThread>
#include <QtConcurrent>

namespace solvane {

QCoro::Task<ParsedMessage> MailStore::loadMessage(MessageSummary message)
{
    const QString key = message.id();
    if (std::optional<ParsedMessage> hit = cachedMessage(key))
        co_return *hit;

    // The store may be destroyed while this coroutine is suspended, so members are used after the
    // parse only once this pointer has been checked.
    QPointer<MailStore> self(this);
    std::optional<QByteArray> raw = MailCache::readMessage(message);
    if (!raw) {
        const std::shared_ptr<AccountSession> session = sessionsField.value(message.accountID);
        if (!session)
            throw MailError::closed();
        const QList<quint32> uids{message.uid};
        QFuture<QMap<quint32, QByteArray>> fetching =
            session->fetchBodies(uids, message.folder, message.uidValidity);
        const QMap<quint32, QByteArray> bodies = co_await fetching;
        const auto it = bodies.constFind(message.uid);
        if (it == bodies.cend())
            throw MailError::server(QStringLiteral("The message is no longer on the server."));
        raw = *it;
        MailCache::saveMessageLater(*raw, message); // a failed write only means a second fetch later
    }

    // Off the main thread, at the priority of something the user is waiting for; the form the
    // cache keeps is made there too.
    QFuture<std::pair<ParsedMessage, CompactParsedMessage>> parsing = QtConcurrent::run([data = *raw] {
        QThread *thread = QThread::currentThread();
        const QThread::Priority before = thread->priority();
        thread->setPriority(QThread::HighPriority);
        ParsedMessage result(data);
        CompactParsedMessage kept(result);
        // A pool thread starts out inheriting; that is no priority one can set back.
        thread->setPriority(before == QThread::InheritPriority ? QThread::NormalPriority : before);
        return std::pair(std::move(result), std::move(kept));
    });
    std::pair<ParsedMessage, CompactParsedMessage> result = co_await parsing;
    const ParsedMessage parsed = std::move(result.first);
    // Without the store there is nothing left to update, but the caller still gets the parsed
    // message.
    if (!self)
        co_return parsed;

    remember(std::move(result.second), key);
    if (!message.snippet) {
        const QString snippet = makeSnippet(parsed.html, parsed.text);
        const bool attachments = !visibleAttachments(parsed).isEmpty();
        const Change preview = [snippet, attachments](MessageSummary &m) {
            m.snippet = snippet;
            m.hasAttachments = attachments;
        };
        updateMessage(message, message.kind, preview);
        // The search holds its own copies of the summaries, so the same change is applied to the
        // matching hit and handed back through the setter.
        if (std::optional<ServerSearch> search = serverSearchField) {
            for (MessageSummary &result : search->results) {
                if (result.id() == key) {
                    preview(result);
                    setServerSearch(search);
                    break;
                }
            }
        }
    }
    co_return parsed;
}

std::optional<ParsedMessage> MailStore::cachedMessage(const QString &id) const
{
    if (isDemoField)
        return DemoData::openedMessage(message(id)); // no files, no sessions: made-up bodies
    const auto it = parsedField.constFind(id);
    if (it == parsedField.cend())
        return std::nullopt;
    return it->expanded();
}

void MailStore::rememberParsed(const ParsedMessage &message, const QString &id)
{
    remember(CompactParsedMessage(message), id);
}

void MailStore::remember(CompactParsedMessage message, const QString &id)
{
    ParsedMessages parsed = parsedField;
    parsed.insert(id, std::move(message));
    setParsed(parsed);

    QStringList order = parsedOrderField;
    // Removing the id first keeps it in the list once. A leftover earlier entry would reach the
    // front and evict the body just remembered. Hits in cachedMessage do not pass here, so the
    // order follows the last remembering, not the last reading.
    order.removeAll(id);
    order.append(id);
    setParsedOrder(order);

    // With a limit of 3 and the order a, b, c, remembering d drops a from both the list and the
    // map.
    while (parsedOrderField.size() > parsedLimit) {
        QStringList shorter = parsedOrderField;
        const QString oldest = shorter.takeFirst();
        setParsedOrder(shorter);
        ParsedMessages fewer = parsedField;
        fewer.remove(oldest);
        setParsed(fewer);
    }
}

} // namespace solvane
