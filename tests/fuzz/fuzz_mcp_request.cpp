// Standard input of the server mode: the bytes go through the line reader (a small line limit,
// so the oversized-line path is reached too) into the request handler, with tools that answer
// at once by echoing their arguments. Replies go to /dev/null.
#include "FuzzTarget.h"

#include "mcp/LineReader.h"
#include "mcp/MCPServer.h"

#include <fcntl.h>
#include <unistd.h>

using namespace solvane;

namespace {

class EchoTools : public MCPServer::Tools
{
public:
    bool hasAccounts() const override { return true; }
    QCoro::Task<MCPServer::ToolResult> call(QString name, QJsonObject arguments) override
    {
        if (name == QLatin1String("list_inboxes"))
            co_return MCPServer::ToolError{QStringLiteral("No.")};
        co_return QJsonValue(arguments);
    }
};

} // namespace

SOLVANE_FUZZ_TARGET(mcp_request)
{
    static const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The reader blocks on its descriptor until the end, so the whole input goes into a pipe
    // first (inputs are far smaller than a pipe's buffer) and the write end is closed.
    const QByteArray bytes = input.left(32 * 1024);
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fds[1], bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fds[1]);

    MCPServer server(sink, std::make_unique<EchoTools>());
    LineReader::Sink lines;
    lines.line = [&](QByteArray line) { server.handleLine(line); };
    lines.oversized = [&] { server.handleOversizedLine(); };
    lines.end = [&] { server.endOfInput(); };
    LineReader::run(fds[0], lines, 1024);
    ::close(fds[0]);
}
