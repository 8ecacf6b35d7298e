/*
 * Answers each call with the same error text, whatever tool name and arguments it is given.
 */
#include "mcp/UnavailableTools.h"

namespace solvane {

QString UnavailableTools::text()
{
    return QStringLiteral("The mailbox isn't available to the server yet.");
}

QCoro::Task<MCPServer::ToolResult> UnavailableTools::call(QString, QJsonObject)
{
    co_return MCPServer::ToolError{text()};
}

} // namespace solvane
