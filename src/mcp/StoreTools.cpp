/*
 * Answers the mail tool calls from the store's cached folders, as JSON objects or, for the two
 * listing tools, also as ready-escaped text. call() and callText() choose by tool name, and both
 * get their listings from listing(), so the two forms hold the same messages and differ only in
 * how they are written. Both writers take each message from describe(), which reuses its finished
 * form while the summary, the inbox names and the sender rules stay equal. Overlapping callers of
 * refreshIfStale() share one inbox refresh through lastSync and inboxRefresh.
 */
#include "mcp/StoreTools.h"

#include "mcp/JSONWriter.h"
#include "mcp/ToolArguments.h"
#include "model/SmartInbox.h"

#include <QJsonValue>

namespace solvane {

// An empty clock falls back to steady_clock, which never jumps when the system time is set, so the
// age of the last refresh stays right.
StoreTools::StoreTools(std::unique_ptr<ToolStore> store, Clock clock)
    : store(std::move(store)), now(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now))
{
}

bool StoreTools::hasAccounts() const
{
    return !store->accounts().isEmpty();
}

// The name and arguments come by value because a coroutine may suspend: its own copies outlive the
// caller's. The three changing tools return without awaiting anything here.
QCoro::Task<MCPServer::ToolResult> StoreTools::call(QString name, QJsonObject arguments)
{
    if (name == QLatin1String("list_inboxes"))
        co_return co_await listInboxes();
    if (name == QLatin1String("list_messages") || name == QLatin1String("search_messages")) {
        const Listed listed = co_await listing(name, std::move(arguments));
        if (const auto *listing = std::get_if<Listing>(&listed))
            co_return listingJSON(*listing);
        co_return std::get<MCPServer::ToolError>(std::move(listed));
    }
    if (name == QLatin1String("read_message"))
        co_return co_await readMessage(std::move(arguments));
    if (name == QLatin1String("get_sign_in_code"))
        co_return co_await signInCode(std::move(arguments));
    if (name == QLatin1String("mark_read"))
        co_return markRead(arguments);
    if (name == QLatin1String("star_message"))
        co_return starMessage(arguments);
    if (name == QLatin1String("archive_message"))
        co_return archiveMessage(arguments);
    // The dispatcher answers every other name before it gets here.
    co_return MCPServer::ToolError{};
}

// Only the two listing tools have a text form of their own; the base class handles every other
// name.
QCoro::Task<MCPServer::TextResult> StoreTools::callText(QString name, QJsonObject arguments)
{
    if (name != QLatin1String("list_messages") && name != QLatin1String("search_messages"))
        co_return co_await MCPServer::Tools::callText(std::move(name), std::move(arguments));
    const Listed listed = co_await listing(name, std::move(arguments));
    if (const auto *listing = std::get_if<Listing>(&listed))
        co_return listingText(*listing);
    co_return std::get<MCPServer::ToolError>(std::move(listed));
}

// Every name other than list_messages is taken as a search, so callers check the name first.
QCoro::Task<StoreTools::Listed> StoreTools::listing(QString name, QJsonObject arguments)
{
    // Plain statements: g++ 12 miscompiles a co_await inside a conditional expression.
    if (name == QLatin1String("list_messages"))
        co_return co_await listMessages(std::move(arguments));
    co_return co_await searchMessages(std::move(arguments));
}

QCoro::Task<> StoreTools::settle()
{
    co_await store->settle(settleBound);
}

QCoro::Task<> StoreTools::refreshIfStale(std::chrono::seconds maxAge)
{
    // Before the first refresh lastSync is empty and the lists count as stale. With a maxAge of
    // 120 s, a call 119 s after the last refresh returns here, and one at 120 s goes on.
    if (lastSync && now() - *lastSync < maxAge)
        co_return;
    // The local copy of the pointer keeps the event alive while this caller waits, since the
    // refreshing call resets the member before it fires.
    if (inboxRefresh) {
        // Another tool's refresh is on its way: its result is what this caller must read.
        const std::shared_ptr<OneShot> running = inboxRefresh;
        co_await *running;
        co_return;
    }
    const auto running = std::make_shared<OneShot>();
    // Published before the first suspension, so on the one thread these run on no second caller
    // can get past the check above and start another refresh.
    inboxRefresh = running;
    try {
        // A named list: g++ 12 rejects a braced temporary inside a co_await expression.
        const QList<MailboxKind> inbox{MailboxKind::inbox};
        co_await store->refresh(inbox);
    } catch (...) {
        // The store reports failures per account; nothing may leave the waiters hanging.
    }
    // A refresh that threw also counts as done, so a failing store is not asked again on each
    // call. The time is set and the member cleared before fire(), because fire() resumes the
    // waiters at once and one of them may enter this method again.
    lastSync = now();
    inboxRefresh.reset();
    running->fire();
}

std::variant<MailScope, MCPServer::ToolError> StoreTools::resolveInbox(const std::optional<QString> &inbox) const
{
    if (!inbox)
        return MailScope::everything();
    // A blank name means the same as none: all inboxes. Matching ignores case and outer spaces.
    const QString wanted = ToolArguments::trimmed(*inbox).toLower();
    if (wanted.isEmpty())
        return MailScope::everything();
    // Accounts are tried before providers, so an address or display name wins over a provider of
    // the same name; a provider's name gives a scope for that provider instead of one account.
    for (const Account &account : store->accounts()) {
        if (account.email.toLower() == wanted || store->displayName(account).toLower() == wanted)
            return MailScope::account(account.id);
    }
    for (const Provider &provider : Provider::all()) {
        if (provider.name.toLower() == wanted)
            return MailScope::provider(provider.id);
    }
    return MCPServer::ToolError{QStringLiteral("No inbox called ") + wanted
                                + QStringLiteral(". list_inboxes shows them.")};
}

std::variant<MessageSummary, MCPServer::ToolError> StoreTools::message(const QJsonValue &id) const
{
    const MCPServer::ToolError unknown{QStringLiteral(
        "No message with that id. Get ids from list_messages or search_messages.")};
    if (!id.isString())
        return unknown;
    const QString key = id.toString();
    // The store's own copy comes first; a remembered search hit serves only for a message the
    // store does not return. An id in neither, such as a hit already forgotten, gets the same
    // answer as one that never existed.
    if (std::optional<MessageSummary> listed = store->message(key))
        return *listed;
    if (const MessageSummary *hit = found.find(key))
        return *hit;
    return unknown;
}

QString StoreTools::nameOrEmail(const MailAddress &address)
{
    return address.name && !address.name->isEmpty() ? *address.name : address.email;
}

QJsonArray StoreTools::namesOf(const QList<MailAddress> &addresses)
{
    QJsonArray names;
    for (const MailAddress &address : addresses)
        names.append(nameOrEmail(address));
    return names;
}

QString StoreTools::dateText(const QDateTime &date)
{
    // Internet date and time in UTC to the whole second, ending in "Z".
    return date.toUTC().toString(Qt::ISODate);
}

StoreTools::Describing StoreTools::describing() const
{
    Describing with;
    for (const Account &account : store->accounts())
        with.inboxNames.insert(account.id, store->displayName(account));
    with.rules = store->senderRules();
    return with;
}

QJsonObject StoreTools::messageJSON(const MessageSummary &summary, const Describing &with) const
{
    describeWith(with);
    return describe(summary).json;
}

void StoreTools::describeWith(const Describing &with) const
{
    // Kept forms contain the inbox name and the pile, so one renamed inbox or changed rule makes
    // them all out of date. This has to run before describe(), which reads describedWith.
    if (!(with == describedWith)) {
        described.clear();
        describedWith = with;
    }
}

// The reference points into the hash and may dangle after the next call that inserts or clears, so
// callers copy what they need straight away.
const StoreTools::Described &StoreTools::describe(const MessageSummary &summary) const
{
    const Describing &with = describedWith;
    const Identity identity{summary.accountID, summary.folder, summary.uidValidity, summary.uid};
    const auto kept = described.constFind(identity);
    // The identity only finds the entry; the whole summary must match too. A message marked read
    // since then misses here, and its new form replaces the old one below.
    if (kept != described.cend() && kept->summary == summary)
        return *kept;

    QJsonObject object{
        {"id", summary.id()},
        {"inbox", with.inboxNames.value(summary.accountID)},
        {"mailbox", rawValue(summary.kind)},
        {"from", summary.from ? nameOrEmail(*summary.from) : QString()},
        {"to", namesOf(summary.to)},
        {"subject", summary.displaySubject()},
        {"date", dateText(summary.date)},
        {"unread", !summary.isSeen},
        {"starred", summary.isFlagged},
        {"has_attachments", summary.hasAttachments},
    };
    // The pile is given for inbox messages only, and an absent snippet or code leaves its key out
    // instead of giving an empty value.
    if (summary.kind == MailboxKind::inbox)
        object.insert("pile", rawValue(categorize(summary, with.rules)));
    if (summary.snippet && !summary.snippet->isEmpty())
        object.insert("snippet", *summary.snippet);
    if (summary.signInCode)
        object.insert("sign_in_code", *summary.signInCode);

    // Bounded by the messages an account keeps cached, but never without end.
    constexpr qsizetype maxDescribed = 5000;
    // At the limit everything is dropped at once, and the forms are built again as they are asked
    // for.
    if (described.size() >= maxDescribed)
        described.clear();
    constexpr int listedDepth = 2; // result object, "messages" array, message
    QByteArray text;
    JSONWriter::appendValue(text, object, JSONWriter::Layout::indented, listedDepth);
    QByteArray escaped;
    JSONWriter::appendEscaped(escaped, text);
    return *described.insert(identity, Described{summary, std::move(object), std::move(escaped)});
}

QJsonObject StoreTools::listingJSON(const Listing &listing) const
{
    // Names and rules are looked up once for the whole reply, not for each message.
    describeWith(describing());
    QJsonArray messages;
    for (const MessageSummary &summary : listing.shown)
        messages.append(describe(summary).json);
    QJsonObject object{{"messages", messages}};
    if (listing.total)
        object.insert("total", *listing.total);
    return object;
}

QByteArray StoreTools::listingText(const Listing &listing) const
{
    // Exactly what the indented writer makes of listingJSON, escaped, from the kept message
    // texts; the frame around them is escaped as it is written.
    describeWith(describing());
    QByteArray text;
    // Only a size hint: 20 messages reserve 64 + 20 * 720 = 14464 bytes, and longer texts still
    // grow the array.
    text.reserve(64 + listing.shown.size() * 720);
    // For the raw pieces between messages only. The kept message texts are escaped already and are
    // appended directly; passing them through here would escape them twice.
    const auto frame = [&text](QByteArrayView part) { JSONWriter::appendEscaped(text, part); };
    frame("{\n");
    JSONWriter::appendIndent(text, 1);
    frame("\"messages\": [\n");
    for (qsizetype i = 0; i < listing.shown.size(); ++i) {
        JSONWriter::appendIndent(text, 2);
        text.append(describe(listing.shown.at(i)).escaped);
        // With three messages the first two end in a comma and the last does not; with none the
        // loop writes nothing and the bracket closes on the next line.
        frame(i + 1 < listing.shown.size() ? ",\n" : "\n");
    }
    JSONWriter::appendIndent(text, 1);
    frame("]");
    // QJsonObject keeps its keys sorted, so "total" has to follow "messages" here for both forms
    // to agree; a new key must go in at its sorted place.
    if (listing.total) {
        frame(",\n");
        JSONWriter::appendIndent(text, 1);
        frame("\"total\": ");
        JSONWriter::appendInteger(text, *listing.total);
    }
    frame("\n}");
    return text;
}

QJsonObject StoreTools::inboxJSON(const Account &account) const
{
    const MailScope scope = MailScope::account(account.id);
    // Counted from the important messages one by one, while "unread" below is the store's own
    // count for the same account.
    int unreadImportant = 0;
    for (const MessageSummary &summary : store->messages(MailCategory::important, scope))
        unreadImportant += summary.isSeen ? 0 : 1;
    QJsonObject object{
        {"inbox", store->displayName(account)},
        {"address", account.email},
        {"service", Provider::preset(account.provider).name},
        {"unread_important", unreadImportant},
        {"unread", store->inboxUnreadCount(scope)},
    };
    if (std::optional<QString> problem = store->problem(account.id))
        object.insert("problem", *problem);
    return object;
}

} // namespace solvane
