// The five reading tools: list_inboxes, list_messages, search_messages, read_message and
// get_sign_in_code.
#include "mcp/StoreTools.h"

#include "mail/HTMLText.h"
#include "mail/MailError.h"
#include "mcp/ToolArguments.h"
#include "model/SmartInbox.h"
#include "platform/PlatformError.h"

using namespace std::chrono_literals;

namespace solvane {

namespace {

// What a list reply carries at most, and a search reply.
constexpr int maxListed = 100;
// Caps the whole reply, whereas the tool's own limit, at most 50, is handed on to the server
// search. One search can therefore return more hits than the caller asked for, and this is where
// they are cut.
constexpr int maxSearchHits = 60;

// Gives the error held in the variant, or null when it holds a T. The pointer points into the
// variant passed in, so callers keep that variant in a named local for as long as they use the
// pointer.
template<typename T>
const MCPServer::ToolError *failure(const std::variant<T, MCPServer::ToolError> &value)
{
    return std::get_if<MCPServer::ToolError>(&value);
}

} // namespace

QCoro::Task<MCPServer::ToolResult> StoreTools::listInboxes()
{
    // Awaited before the accounts are read, so the reply is built from the state the refresh
    // leaves behind.
    co_await refreshIfStale(120s);
    QJsonArray inboxes;
    for (const Account &account : store->orderedAccounts())
        inboxes.append(inboxJSON(account));
    co_return inboxes;
}

// The arguments are taken by value because the coroutine still reads them after it has been
// suspended; a reference could outlive the caller's object.
QCoro::Task<StoreTools::Listed> StoreTools::listMessages(QJsonObject arguments)
{
    co_await refreshIfStale(120s);
    const auto resolved = resolveInbox(ToolArguments::text(arguments, "inbox"));
    if (const auto *error = failure(resolved))
        co_return *error;
    const MailScope scope = std::get<MailScope>(resolved);

    // Sent and Spam are not kept fresh by the inbox refresh, so each such call fetches them.
    const QString mailbox = ToolArguments::text(arguments, "mailbox").value_or(QString());
    QList<MessageSummary> list;
    // A missing mailbox, or a name none of the branches knows, ends in the last branch and lists
    // the Inbox instead of failing.
    if (mailbox == QLatin1String("sent")) {
        const QList<MailboxKind> sent{MailboxKind::sent};
        co_await store->refresh(sent);
        list = store->messages(MailboxKind::sent, scope);
    } else if (mailbox == QLatin1String("starred")) {
        list = store->starred(scope);
    } else if (mailbox == QLatin1String("spam")) {
        const QList<MailboxKind> junk{MailboxKind::junk};
        co_await store->refresh(junk);
        list = store->messages(MailboxKind::junk, scope);
    } else {
        list = store->messages(MailboxKind::inbox, scope);
    }

    // A pile that is neither a category nor "other", such as "all" or a missing one, leaves both
    // tests below off, so no message is filtered out by category. The filter applies to whichever
    // mailbox was chosen above, not just the Inbox.
    const QString pile = ToolArguments::text(arguments, "pile").value_or(QString());
    const std::optional<MailCategory> category = mailCategoryFromRaw(pile);
    const bool others = pile == QLatin1String("other");
    const bool unreadOnly = ToolArguments::boolean(arguments, "unread_only", false);
    const int limit = ToolArguments::integer(arguments, "limit", 25, 1, maxListed);
    const SenderRules rules = store->senderRules();

    Listing listing;
    int total = 0;
    for (const MessageSummary &summary : std::as_const(list)) {
        if (unreadOnly && summary.isSeen)
            continue;
        if (category || others) {
            const MailCategory is = categorize(summary, rules);
            // With "other" the category may be empty, so the conditional must pick its first
            // branch before *category is touched. "other" drops the important messages; "updates"
            // drops all that are not updates.
            if (others ? is == MailCategory::important : is != *category)
                continue;
        }
        // Counting goes on after the limit is reached: with 40 matches and a limit of 25, shown
        // holds the first 25 and total says 40.
        if (total++ < limit)
            listing.shown.append(summary);
    }
    listing.total = total;
    co_return listing;
}

QCoro::Task<StoreTools::Listed> StoreTools::searchMessages(QJsonObject arguments)
{
    // Trimming comes before the empty test, so a query of spaces alone is refused before a server
    // is asked.
    const QString query = ToolArguments::trimmed(ToolArguments::text(arguments, "query").value_or(QString()));
    if (query.isEmpty())
        co_return MCPServer::ToolError{QStringLiteral("Give a query.")};
    const auto resolved = resolveInbox(ToolArguments::text(arguments, "inbox"));
    if (const auto *error = failure(resolved))
        co_return *error;
    const int limit = ToolArguments::integer(arguments, "limit", 15, 1, 50);

    const QList<MessageSummary> hits = co_await store->searchServers(query, std::get<MailScope>(resolved), limit);
    // Remembered oldest first: should one search find more than are kept, the newest (those
    // shown) are the last to be forgotten.
    for (auto hit = hits.crbegin(); hit != hits.crend(); ++hit)
        found.remember(*hit);
    Listing listing;
    // All hits were remembered above, even those cut here: of 75 hits 60 are shown, while 75 were
    // passed to remember. qMin is needed because first() must not be asked for more elements than
    // the list has.
    listing.shown = hits.first(qMin<qsizetype>(hits.size(), maxSearchHits));
    co_return listing;
}

// Looks the id up first, then loads the body, and starts the reply from the same messageJSON
// summary, adding the parts that need the loaded message.
QCoro::Task<MCPServer::ToolResult> StoreTools::readMessage(QJsonObject arguments)
{
    const auto looked = message(arguments.value("id"));
    if (const auto *error = failure(looked))
        co_return *error;
    const MessageSummary summary = std::get<MessageSummary>(looked);

    ParsedMessage parsed;
    // An error thrown inside loadMessage surfaces at the co_await, so the try must enclose it.
    // Both kinds of store error become tool errors the assistant can read; other exceptions pass
    // through.
    try {
        parsed = co_await store->loadMessage(summary);
    } catch (const MailError &error) {
        co_return MCPServer::ToolError{error.errorDescription()};
    } catch (const PlatformError &error) {
        co_return MCPServer::ToolError{error.description()};
    }

    QJsonObject object = messageJSON(summary);
    object.insert("cc", namesOf(summary.cc));
    // The cut is made on the text bodyText returns, so the character limit applies to what the
    // caller receives.
    object.insert("text", ToolArguments::cutBody(bodyText(parsed.html, parsed.text)));
    QJsonArray attachments;
    for (const ParsedMessage::Attachment &attachment : visibleAttachments(parsed))
        attachments.append(QJsonObject{{"name", attachment.filename},
                                       {"type", attachment.mimeType},
                                       {"bytes", qint64(attachment.data.size())}});
    // Inserted even when empty, so a caller sees an empty array for a message without attachments;
    // "unsubscribe" is left out when there is none. Attachments are described by name, type and
    // size, without their content.
    object.insert("attachments", attachments);
    if (summary.listUnsubscribe)
        object.insert("unsubscribe", *summary.listUnsubscribe);
    co_return object;
}

QCoro::Task<MCPServer::ToolResult> StoreTools::signInCode(QJsonObject arguments)
{
    // Passes a much shorter age than the 120 seconds of the listing tools, since a code is usually
    // asked for moments after it was sent.
    co_await refreshIfStale(20s);
    const int minutes = ToolArguments::integer(arguments, "within_minutes", 15, 1, 1440);
    const std::optional<MessageSummary> latest = store->latestSignInCode(minutes);
    // Finding no code is a normal result, not a tool error: "code" is null and the note names the
    // minutes after clamping, so a request for 5000 says 1440.
    if (!latest)
        co_return QJsonObject{{"code", QJsonValue::Null},
                              {"note", QStringLiteral("No sign-in code in the last %1 minutes.").arg(minutes)}};
    co_return QJsonObject{
        {"code", latest->signInCode.value_or(QString())},
        {"from", latest->from ? nameOrEmail(*latest->from) : QString()},
        {"subject", latest->displaySubject()},
        {"received", dateText(latest->date)},
        {"id", latest->id()},
    };
}

} // namespace solvane
