// The three changing tools: mark_read, star_message and archive_message, behind the user's
// permission.
#include "mcp/StoreTools.h"

#include "mcp/ToolArguments.h"

namespace solvane {

std::optional<MCPServer::ToolError> StoreTools::gate()
{
    // Read afresh at every call: the windowed program may have changed it since start-up.
    if (store->canChangeMail())
        return std::nullopt;
    return MCPServer::ToolError{QStringLiteral(
        "Solvane only lets Claude read mail. To let it archive, star and mark mail, turn on "
        "\"Let Claude archive, star and mark mail\" in Solvane's Settings.")};
}

// The message a changing tool acts on, once the permission allows changes at all.
std::variant<MessageSummary, MCPServer::ToolError> StoreTools::changeTarget(const QJsonObject &arguments)
{
    if (std::optional<MCPServer::ToolError> refused = gate())
        return *refused;
    return message(arguments.value("id"));
}

MCPServer::ToolResult StoreTools::markRead(const QJsonObject &arguments)
{
    const auto target = changeTarget(arguments);
    if (const auto *refused = std::get_if<MCPServer::ToolError>(&target))
        return *refused;
    const MessageSummary summary = std::get<MessageSummary>(target);
    const bool read = ToolArguments::boolean(arguments, "read", true);

    store->setRead(summary, read);
    // A hit known only from a search is in none of the store's lists; the remembered copy is
    // what the next call looks up, so it must show the change too.
    if (MessageSummary *hit = found.find(summary.id()))
        hit->isSeen = read;
    return QJsonObject{{"ok", true}, {"id", summary.id()}, {"read", read}};
}

MCPServer::ToolResult StoreTools::starMessage(const QJsonObject &arguments)
{
    const auto target = changeTarget(arguments);
    if (const auto *refused = std::get_if<MCPServer::ToolError>(&target))
        return *refused;
    const MessageSummary summary = std::get<MessageSummary>(target);
    const bool starred = ToolArguments::boolean(arguments, "starred", true);

    if (starred != summary.isFlagged) {
        store->setStarred(summary);
        if (MessageSummary *hit = found.find(summary.id()))
            hit->isFlagged = starred;
    }
    return QJsonObject{{"ok", true}, {"id", summary.id()}, {"starred", starred}};
}

MCPServer::ToolResult StoreTools::archiveMessage(const QJsonObject &arguments)
{
    const auto target = changeTarget(arguments);
    if (const auto *refused = std::get_if<MCPServer::ToolError>(&target))
        return *refused;
    const MessageSummary summary = std::get<MessageSummary>(target);
    if (summary.kind != MailboxKind::inbox)
        return MCPServer::ToolError{QStringLiteral("Only Inbox messages can be archived.")};
    if (!store->archive(summary))
        return MCPServer::ToolError{QStringLiteral("This inbox has no archive folder.")};
    return QJsonObject{{"ok", true}, {"id", summary.id()}, {"archived", true}};
}

} // namespace solvane
