#include "mcp/MCPServer.h"

#include "mcp/JSONWriter.h"
#include "mcp/LineReader.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <QPointer>
#include <QUtf8StringView>

#include <exception>
#include <thread>

namespace solvane {

namespace {

MCPServer *processServer = nullptr;

const QString latestProtocolVersion = QStringLiteral("2025-11-25");

bool supportedProtocolVersion(const QString &version)
{
    static const QStringList versions{latestProtocolVersion, QStringLiteral("2025-06-18"),
                                      QStringLiteral("2025-03-26"), QStringLiteral("2024-11-05")};
    return versions.contains(version);
}

QJsonObject errorReply(const QJsonValue &id, int code, const QString &message)
{
    return QJsonObject{{"jsonrpc", "2.0"},
                       {"id", id},
                       {"error", QJsonObject{{"code", code}, {"message", message}}}};
}

} // namespace

QCoro::Task<MCPServer::TextResult> MCPServer::Tools::callText(QString name, QJsonObject arguments)
{
    ToolResult result = co_await call(std::move(name), std::move(arguments));
    if (const auto *value = std::get_if<QJsonValue>(&result)) {
        QByteArray escaped;
        JSONWriter::appendEscaped(escaped, resultBytes(*value));
        co_return escaped;
    }
    co_return std::get<ToolError>(std::move(result));
}

MCPServer::MCPServer(int outputDescriptor, std::unique_ptr<Tools> tools, QObject *parent)
    : QObject(parent), output(outputDescriptor), tools(std::move(tools))
{
}

MCPServer::~MCPServer()
{
    if (processServer == this)
        processServer = nullptr;
}

MCPServer *MCPServer::instance()
{
    return processServer;
}

void MCPServer::setInstance(MCPServer *server)
{
    processServer = server;
}

void MCPServer::handleLine(const QByteArray &line)
{
    // Once the client has gone nobody reads replies; calls already running still finish.
    if (outputFailed)
        return;

    // The line's bytes are read as UTF-8 with malformed sequences replaced, as a text decoder
    // does, so a stray byte inside a string does not cost the whole request.
    const QByteArray bytes = QUtf8StringView(line).isValidUtf8() ? line : QString::fromUtf8(line).toUtf8();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Batches (arrays) are not supported; neither is any other non-object message.
        writeParseError();
        return;
    }
    const QJsonObject request = document.object();
    if (!request.contains(QLatin1String("id")))
        return; // a notification: never answered, whatever its method

    const QJsonValue id = request.value(QLatin1String("id"));
    const QJsonValue methodValue = request.value(QLatin1String("method"));
    const QString method = methodValue.isString() ? methodValue.toString() : QString();
    const QJsonValue paramsValue = request.value(QLatin1String("params"));
    const QJsonObject params = paramsValue.isObject() ? paramsValue.toObject() : QJsonObject();

    if (method == QLatin1String("initialize")) {
        reply(id, initializeResult(params));
    } else if (method == QLatin1String("ping")) {
        reply(id, QJsonObject());
    } else if (method == QLatin1String("tools/list")) {
        reply(id, QJsonObject{{"tools", toolList()}});
    } else if (method == QLatin1String("tools/call")) {
        const QJsonValue name = params.value(QLatin1String("name"));
        const QJsonValue arguments = params.value(QLatin1String("arguments"));
        // Counted before the task starts, so an end of input queued behind this line always
        // sees the call and waits for it.
        ++inFlightCount;
        callTool(id, name.isString() ? name.toString() : QString(),
                 arguments.isObject() ? arguments.toObject() : QJsonObject());
    } else {
        write(errorReply(id, -32601, QStringLiteral("Method not found: ") + method));
    }
}

void MCPServer::handleOversizedLine()
{
    writeParseError();
}

void MCPServer::writeParseError()
{
    write(errorReply(QJsonValue::Null, -32700, QStringLiteral("Parse error")));
}

QJsonObject MCPServer::initializeResult(const QJsonObject &params) const
{
    const QJsonValue asked = params.value(QLatin1String("protocolVersion"));
    const QString version = asked.isString() && supportedProtocolVersion(asked.toString())
                                ? asked.toString()
                                : latestProtocolVersion;
    return QJsonObject{
        {"protocolVersion", version},
        {"capabilities", QJsonObject{{"tools", QJsonObject{{"listChanged", false}}}}},
        {"serverInfo", QJsonObject{{"name", "solvane"}, {"title", "Solvane"}, {"version", SOLVANE_VERSION}}},
        {"instructions",
         QStringLiteral("Solvane gives you the mail of every inbox the user added to the Solvane app "
                        "on this computer (Gmail, iCloud, Outlook, IMAP…). Start with list_inboxes "
                        "or list_messages; use search_messages for anything older. Message ids come "
                        "from those tools. This is the user's private mail: quote only what their "
                        "request needs.")},
    };
}

QCoro::Task<> MCPServer::callTool(QJsonValue id, QString name, QJsonObject arguments)
{
    QPointer<MCPServer> self(this);
    TextResult result = ToolError{};
    try {
        result = co_await runToolText(std::move(name), std::move(arguments));
    } catch (const std::exception &e) {
        // Nothing may escape into the event loop; the client still gets its answer.
        result = ToolError{QString::fromUtf8(e.what())};
    }
    if (!self)
        co_return;

    writeToolReply(id, result);

    if (inFlightCount > 0)
        --inFlightCount;
    finishWhenIdle();
}

std::optional<MCPServer::ToolError> MCPServer::refusal(const QString &name) const
{
    // The accounts check answers every name, unknown ones included.
    if (!tools || !tools->hasAccounts())
        return ToolError{QStringLiteral("No inboxes yet. Add one in the Solvane app first.")};
    if (!isCatalogued(name))
        return ToolError{QStringLiteral("Unknown tool ") + name + QLatin1Char('.')};
    return std::nullopt;
}

QCoro::Task<MCPServer::ToolResult> MCPServer::runTool(QString name, QJsonObject arguments)
{
    if (std::optional<ToolError> refused = refusal(name))
        co_return *refused;
    co_return co_await tools->call(std::move(name), std::move(arguments));
}

QCoro::Task<MCPServer::TextResult> MCPServer::runToolText(QString name, QJsonObject arguments)
{
    if (std::optional<ToolError> refused = refusal(name))
        co_return *refused;
    co_return co_await tools->callText(std::move(name), std::move(arguments));
}

QString MCPServer::resultText(const QJsonValue &value)
{
    return QString::fromUtf8(resultBytes(value));
}

QByteArray MCPServer::resultBytes(const QJsonValue &value)
{
    if (!value.isObject() && !value.isArray())
        return QByteArrayLiteral("{}"); // only objects and arrays are documents
    return JSONWriter::indented(value);
}

void MCPServer::write(const QJsonObject &object)
{
    QByteArray line;
    JSONWriter::appendValue(line, object, JSONWriter::Layout::compact);
    writeLine(std::move(line));
}

void MCPServer::reply(const QJsonValue &id, const QJsonObject &result)
{
    write(QJsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

void MCPServer::writeToolReply(const QJsonValue &id, const TextResult &result)
{
    // Written by hand rather than through a QJsonObject: the result text is the bulk of the
    // line, and it comes escaped from the tool, which may have kept it so from earlier calls.
    const auto *text = std::get_if<QByteArray>(&result);
    QByteArray line = R"({"jsonrpc":"2.0","id":)";
    JSONWriter::appendValue(line, id, JSONWriter::Layout::compact);
    line.append(R"(,"result":{"content":[{"type":"text","text":)");
    if (text) {
        line.append('"');
        line.append(*text);
        line.append('"');
    } else {
        JSONWriter::appendString(line, std::get<ToolError>(result).errorDescription);
    }
    line.append(R"(}],"isError":)");
    line.append(text ? "false" : "true");
    line.append("}}");
    writeLine(std::move(line));
}

void MCPServer::writeLine(QByteArray line)
{
    if (outputFailed)
        return;
    line.append('\n');
    if (!output.writeLine(line)) {
        // The client went away: nothing more can be answered, so the session ends as soon
        // as the calls already running (and their changes) are done.
        outputFailed = true;
        finishWhenIdle();
    }
}

void MCPServer::endOfInput()
{
    inputEnded = true;
    Q_EMIT endOfInputReached();
    finishWhenIdle();
}

void MCPServer::finishWhenIdle()
{
    if ((inputEnded || outputFailed) && inFlightCount == 0 && !finishing) {
        finishing = true;
        finish();
    }
}

QCoro::Task<> MCPServer::finish()
{
    QPointer<MCPServer> self(this);
    if (tools)
        co_await tools->settle();
    if (self)
        Q_EMIT finished(0);
}

void MCPServer::startReader(int inputDescriptor)
{
    // The thread touches no server state: it only posts to the main thread, whose queue keeps
    // the order of posting, so the end of input is handled after every line read before it.
    // The server lives until the process ends, so the thread may hold it plainly.
    MCPServer *server = this;
    std::thread([inputDescriptor, server] {
        LineReader::Sink sink;
        sink.line = [server](QByteArray line) {
            QMetaObject::invokeMethod(
                server, [server, line = std::move(line)] { server->handleLine(line); },
                Qt::QueuedConnection);
        };
        sink.oversized = [server] {
            QMetaObject::invokeMethod(server, [server] { server->handleOversizedLine(); },
                                      Qt::QueuedConnection);
        };
        sink.end = [server] {
            QMetaObject::invokeMethod(server, [server] { server->endOfInput(); },
                                      Qt::QueuedConnection);
        };
        LineReader::run(inputDescriptor, sink);
    }).detach();
}

} // namespace solvane
