#pragma once

#include "mcp/MCPServer.h"

namespace solvane {

// The tools while no mail store backs the server: every catalogued tool answers that the
// mailbox cannot be reached. It claims accounts so that the dispatcher still tells unknown
// tool names apart instead of answering every call with "no inboxes".
class UnavailableTools : public MCPServer::Tools
{
public:
    bool hasAccounts() const override { return true; }
    QCoro::Task<MCPServer::ToolResult> call(QString name, QJsonObject arguments) override;

    static QString text();
};

} // namespace solvane
