#pragma once

#include "mcp/ProtocolOutput.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <variant>

namespace solvane {

// The server of the "--mcp" mode: JSON-RPC 2.0 over one line per message, answering
// "initialize", "ping", "tools/list" and "tools/call". One instance per process, living on the
// main thread; the stdin reader thread only posts lines to it.
class MCPServer : public QObject
{
    Q_OBJECT

public:
    // The failure of a server tool or of the installer: one sentence meant for the user.
    struct ToolError
    {
        QString errorDescription;
    };

    // What a tool yields: a JSON object or array, or its failure.
    using ToolResult = std::variant<QJsonValue, ToolError>;
    // A tool's result as its reply line carries it: the indented JSON text in UTF-8, already
    // escaped for use inside a JSON string (JSONWriter::appendEscaped), or its failure.
    using TextResult = std::variant<QByteArray, ToolError>;

    // The mail tools behind "tools/call". The dispatcher checks for accounts and for a
    // catalogued name first, so call() only ever sees one of the eight catalogued names.
    class Tools
    {
    public:
        virtual ~Tools() = default;
        virtual bool hasAccounts() const = 0;
        virtual QCoro::Task<ToolResult> call(QString name, QJsonObject arguments) = 0;
        // The same call with its value already written as the escaped result text (resultBytes
        // of call()'s value, escaped). Tools that keep their answers written override it to
        // send those.
        virtual QCoro::Task<TextResult> callText(QString name, QJsonObject arguments);
        // Awaited once input has ended and no call is in flight, just before the process
        // ends: the place to wait for background changes that must still reach a server.
        virtual QCoro::Task<> settle() { co_return; }
    };

    MCPServer(int outputDescriptor, std::unique_ptr<Tools> tools, QObject *parent = nullptr);
    ~MCPServer() override;

    // The process-wide server made by startMCPServer, or none.
    static MCPServer *instance();
    static void setInstance(MCPServer *server);

    void handleLine(const QByteArray &line);
    // A request line longer than the reader accepts: answered as unparseable.
    void handleOversizedLine();
    // The reader reached the end of standard input.
    void endOfInput();

    void write(const QJsonObject &object);
    void reply(const QJsonValue &id, const QJsonObject &result);
    QCoro::Task<ToolResult> runTool(QString name, QJsonObject arguments);

    static QString resultText(const QJsonValue &value);
    // The result text in UTF-8: `value` written indented, or "{}" when it is no object or array.
    static QByteArray resultBytes(const QJsonValue &value);
    static const QJsonArray &toolList();
    static bool isCatalogued(const QString &name);

    // Starts the detached thread that reads request lines from the descriptor.
    void startReader(int inputDescriptor);

    qint64 inFlight() const { return inFlightCount; }
    bool inputClosed() const { return inputEnded; }
    bool clientGone() const { return outputFailed; }

    // Registers this executable in Claude Desktop's settings file. The caller (the settings
    // screen) lets the user pick the file, or the folder holding it, and passes that path;
    // answers nothing when the file was written, else the error to show.
    static std::optional<ToolError> addToClaudeDesktop(const QString &chosenPath,
                                                       const QString &executablePath);
    // Where the file picker starts: Claude Desktop's settings folder of this user.
    static QString claudeDesktopFolder();

Q_SIGNALS:
    void endOfInputReached();
    // The session is over (input ended or the client went away, and nothing is in flight).
    void finished(int status);

private:
    QCoro::Task<> callTool(QJsonValue id, QString name, QJsonObject arguments);
    QCoro::Task<TextResult> runToolText(QString name, QJsonObject arguments);
    std::optional<ToolError> refusal(const QString &name) const;
    void writeToolReply(const QJsonValue &id, const TextResult &result);
    void writeLine(QByteArray line);
    void writeParseError();
    QJsonObject initializeResult(const QJsonObject &params) const;
    void finishWhenIdle();
    QCoro::Task<> finish();

    ProtocolOutput output;
    std::unique_ptr<Tools> tools;
    qint64 inFlightCount = 0;
    bool inputEnded = false;
    bool outputFailed = false;
    bool finishing = false;
};

} // namespace solvane
