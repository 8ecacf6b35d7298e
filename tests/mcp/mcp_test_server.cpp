// The server mode with scripted tools, for the SDK-driven tests of ordering and of the end of
// a session, which need calls that take as long as the test decides:
//   read_message {"id": "hold"}              answers once mark_read {"id": "release"} ran;
//   read_message {"id": "until-end-of-input"} answers only after standard input has ended.
//   list_inboxes prints to standard output and logs a Qt warning before answering, as a
//                careless library might; neither may reach the protocol stream.
// Every other catalogued call answers {"tool": name}.
#include "Gate.h"
#include "mcp/MCPServer.h"
#include "mcp/ServerMode.h"

#include <QCoro/QCoroSignal>
#include <QTimer>

#include <cstdio>

using namespace solvane;

namespace {

class ScriptedTools : public MCPServer::Tools
{
public:
    bool hasAccounts() const override { return true; }

    QCoro::Task<MCPServer::ToolResult> call(QString name, QJsonObject arguments) override
    {
        const QString id = arguments.value(QLatin1String("id")).toString();
        if (name == QLatin1String("read_message") && id == QLatin1String("hold")) {
            co_await held.pass();
            co_return QJsonObject{{"tool", name}, {"held", true}};
        }
        if (name == QLatin1String("mark_read") && id == QLatin1String("release"))
            // Opened from the event loop, after this call's own reply has gone out.
            QTimer::singleShot(0, [this] { held.open(); });
        if (name == QLatin1String("read_message") && id == QLatin1String("until-end-of-input")) {
            MCPServer *server = MCPServer::instance();
            if (!server->inputClosed())
                co_await qCoro(server, &MCPServer::endOfInputReached);
            co_return QJsonObject{{"tool", name}, {"answeredAfterEndOfInput", server->inputClosed()}};
        }
        if (name == QLatin1String("list_inboxes")) {
            std::puts("stray output");
            std::fflush(stdout);
            qWarning("a stray warning");
        }
        co_return QJsonObject{{"tool", name}};
    }

private:
    Gate held;
};

} // namespace

int main(int argc, char *argv[])
{
    ServerMode::run(argc, argv, [] { return std::make_unique<ScriptedTools>(); });
}
