#pragma once

#include "mcp/MCPServer.h"

#include <functional>
#include <memory>

namespace solvane {

// The process side of the "--mcp" mode: the mode switch, the protocol descriptor, the message
// handler, the server object and its reader thread.
class ServerMode
{
public:
    using ToolsFactory = std::function<std::unique_ptr<MCPServer::Tools>()>;

    // True when one argument (the program path included) is exactly "--mcp".
    static bool requested(int argc, const char *const argv[]);

    // Runs the server mode until the session ends and ends the process; never returns.
    // makeTools is called once the application object exists, before any request is read.
    [[noreturn]] static void run(int argc, char *argv[], const ToolsFactory &makeTools);

    // Makes the process-wide server over the kept protocol descriptor and starts reading
    // standard input.
    static MCPServer *startMCPServer(int protocolDescriptor, std::unique_ptr<MCPServer::Tools> tools);
};

} // namespace solvane
