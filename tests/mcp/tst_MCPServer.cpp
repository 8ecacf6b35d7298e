/*
 * Feeds JSON-RPC request lines to an MCPServer and checks the replies it writes to a Wire.
 * Scripted tools echo their call, return a set result, throw, or wait at a Gate, so a test decides
 * how and when a call ends. A test typically sets the script, calls handleLine(), then takes the
 * replies; the session tests go on to open gates and count the finished signal. Server, wire and
 * tools are rebuilt before every row, so counters and scripts never carry over. The last tests
 * cover the tools used when none are available and the command-line switch.
 */
#include "Gate.h"
#include "Wire.h"
#include "mcp/MCPServer.h"
#include "mcp/ServerMode.h"
#include "mcp/UnavailableTools.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <coroutine>
#include <csignal>
#include <utility>
#include <vector>
#include <stdexcept>

using namespace solvane;

// Tools that answer from a script: "read_message" with id "slow" waits for the gate, every
// other call yields {"tool": name, "arguments": arguments} unless a result is set.
class FakeTools : public MCPServer::Tools
{
public:
    bool accounts = true;
    // Raised on entry, so calls that later wait or throw are counted too. Tests use it to prove
    // that a request was turned away before it reached a tool.
    int calls = 0;
    // While unset, the call echoes its name and arguments. It is copied out, not consumed, so it
    // serves every later call as well.
    std::optional<MCPServer::ToolResult> result;
    // Takes precedence over result when both are set.
    bool throws = false;
    Gate slow;
    // Borrowed from the test; with null, settle() completes at once.
    Gate *settleGate = nullptr;

    bool hasAccounts() const override { return accounts; }

    // Name and arguments are taken by value because a coroutine keeps its own copies of such
    // parameters. References could dangle once the call is suspended at the gate and the caller
    // has returned.
    QCoro::Task<MCPServer::ToolResult> call(QString name, QJsonObject arguments) override
    {
        ++calls;
        // The wait comes before the throw and the scripted result, so a slow call can still end in
        // either. A missing id reads as undefined, which does not equal "slow", and passes
        // straight on.
        if (name == QLatin1String("read_message") && arguments.value("id") == QLatin1String("slow"))
            co_await slow.pass();
        if (throws)
            throw std::runtime_error("The store gave up.");
        if (result)
            co_return *result;
        co_return QJsonObject{{"tool", name}, {"arguments", arguments}};
    }

    QCoro::Task<> settle() override
    {
        if (settleGate)
            co_await settleGate->pass();
    }
};

// Fragments of requests. Plain literals: moc does not read raw strings, and unbalanced braces
// inside one would hide the test class from it.
QByteArray call(int id, const QByteArray &name, const QByteArray &arguments = "{}")
{
    // Name and arguments are pasted in unescaped: the name must need no JSON escaping, and
    // arguments may be any JSON text, not just an object. For instance, call(9, "list_inboxes")
    // gives id 9 and params {"name":"list_inboxes","arguments":{}}.
    return "{\"jsonrpc\":\"2.0\",\"id\":" + QByteArray::number(id)
           + ",\"method\":\"tools/call\",\"params\":{\"name\":\"" + name + "\",\"arguments\":" + arguments + "}}";
}

// Cut off after the colon on purpose, so it can never parse.
const QByteArray brokenObject = "{\"id\":1,\"method\":";
// Needs a params value and one closing brace after it.
const QByteArray initializeWith = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":";
// Starts with a comma because it continues an object that already holds the id.
const QByteArray listRequest = ",\"method\":\"tools/list\"}";
// Needs the version, then a closing quote and brace.
const QByteArray protocolVersionIs = "{\"protocolVersion\":\"";

class TestMCPServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<Wire> wire;
    // Points into the tools that the server owns, so it is valid only as long as that server
    // lives; reset() renews both together.
    FakeTools *tools = nullptr;
    // Declared after wire and therefore destroyed before it, so the server never outlives the end
    // it writes to.
    std::unique_ptr<MCPServer> server;

    void reset()
    {
        // The old server goes first, since it still holds the write end of the wire that the next
        // line replaces.
        server.reset();
        wire = std::make_unique<Wire>();
        auto owned = std::make_unique<FakeTools>();
        // The pointer is taken before the move, after which owned is empty.
        tools = owned.get();
        server = std::make_unique<MCPServer>(wire->writeEnd(), std::move(owned));
    }

    // Text that does not parse, or whose root is not an object, comes back as an empty object.
    static QJsonObject object(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

    static QJsonObject toolReply(const QJsonObject &reply)
    {
        return reply.value("result").toObject();
    }
    static QString toolText(const QJsonObject &reply)
    {
        // A missing step yields an undefined value and in the end an empty string, so a reply of
        // the wrong shape fails the comparison instead of crashing the test.
        return toolReply(reply).value("content").toArray().at(0).toObject().value("text").toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // As in the server process: a vanished client is a failed write, not a signal.
        std::signal(SIGPIPE, SIG_IGN);
    }
    // Qt Test runs this before every row of a table, not just once per slot.
    void init() { reset(); }

    // The rows run from unreadable lines through ids, notifications and unknown methods to tool
    // calls that name no known tool. None of them may start a tool, which the slot checks after
    // every row.
    void handleLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("expected"); // the one reply, or empty for none

        // The id is null because no request could be read from the line. A batch gets this one
        // error as well, even though the request inside the array is well formed.
        const QByteArray parseError = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})";
        QTest::newRow("array (batch)") << QByteArray(R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])") << parseError;
        QTest::newRow("bare number") << QByteArray("5") << parseError;
        QTest::newRow("bare text") << QByteArray(R"("ping")") << parseError;
        QTest::newRow("broken object") << brokenObject << parseError;
        // A line carries one message: the first object is complete, yet what follows it makes the
        // whole line unreadable and neither ping is answered.
        QTest::newRow("two objects") << QByteArray(R"({"id":1,"method":"ping"}{"id":2,"method":"ping"})") << parseError;
        QTest::newRow("spaces around a request")
            << QByteArray(" \t{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\t ")
            << QByteArray(R"({"jsonrpc":"2.0","id":1,"result":{}})");

        // Having an id member at all makes a request, whatever its value; only a line without one
        // is a notification.
        QTest::newRow("null id is a request") << QByteArray(R"({"id":null,"method":"ping"})")
                                              << QByteArray(R"({"jsonrpc":"2.0","id":null,"result":{}})");
        QTest::newRow("text id") << QByteArray(R"({"id":"a/7","method":"ping"})")
                                 << QByteArray(R"({"jsonrpc":"2.0","id":"a/7","result":{}})");
        QTest::newRow("zero id") << QByteArray(R"({"id":0,"method":"ping"})")
                                 << QByteArray(R"({"jsonrpc":"2.0","id":0,"result":{}})");
        QTest::newRow("fractional id") << QByteArray(R"({"id":-2.5,"method":"ping"})")
                                       << QByteArray(R"({"jsonrpc":"2.0","id":-2.5,"result":{}})");
        // The byte 0xff cannot occur in UTF-8. It is replaced by U+FFFD, the bytes ef bf bd, and
        // the request is still answered, with the altered id.
        QTest::newRow("malformed UTF-8 inside a text")
            << QByteArray("{\"id\":\"a\xff\",\"method\":\"ping\"}")
            << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":\"a\xef\xbf\xbd\",\"result\":{}}");
        QTest::newRow("jsonrpc member not examined") << QByteArray(R"({"jsonrpc":"1.0","id":4,"method":"ping"})")
                                                     << QByteArray(R"({"jsonrpc":"2.0","id":4,"result":{}})");

        // Without an id there is nothing to answer to, so even an unknown or missing method stays
        // silent.
        QTest::newRow("notification ping") << QByteArray(R"({"jsonrpc":"2.0","method":"ping"})") << QByteArray();
        QTest::newRow("notification unknown method") << QByteArray(R"({"method":"no/such"})") << QByteArray();
        QTest::newRow("notification without method") << QByteArray(R"({"params":{}})") << QByteArray();
        // The tool name is a real one, but the call is not carried out either: the slot expects
        // zero tool calls.
        QTest::newRow("notification tools/call")
            << QByteArray(R"({"method":"tools/call","params":{"name":"list_inboxes"}})") << QByteArray();
        QTest::newRow("initialized notification")
            << QByteArray(R"({"jsonrpc":"2.0","method":"notifications/initialized"})") << QByteArray();

        QTest::newRow("unknown method")
            << QByteArray(R"({"id":3,"method":"resources/list"})")
            << QByteArray(R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Method not found: resources/list"}})");
        QTest::newRow("method in other case")
            << QByteArray(R"({"id":3,"method":"PING"})")
            << QByteArray(R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Method not found: PING"}})");
        // A missing method and one that is not text both read as an empty name, so the message
        // ends right after the colon.
        QTest::newRow("method missing")
            << QByteArray(R"({"id":3})")
            << QByteArray(R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Method not found: "}})");
        QTest::newRow("method not text")
            << QByteArray(R"({"id":3,"method":["ping"]})")
            << QByteArray(R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Method not found: "}})");

        // No params, params that are no object, and a name that is no text all come down to an
        // empty tool name, which leaves nothing between "tool" and the full stop.
        const QByteArray unknownEmpty =
            R"({"jsonrpc":"2.0","id":5,"result":{"content":[{"type":"text","text":"Unknown tool ."}],"isError":true}})";
        QTest::newRow("call without params") << QByteArray(R"({"id":5,"method":"tools/call"})") << unknownEmpty;
        QTest::newRow("call with params not object")
            << QByteArray(R"({"id":5,"method":"tools/call","params":["list_inboxes"]})") << unknownEmpty;
        QTest::newRow("call with name not text")
            << QByteArray(R"({"id":5,"method":"tools/call","params":{"name":1}})") << unknownEmpty;
        // An unknown tool is reported inside a result with isError set, whereas an unknown method
        // is a JSON-RPC error.
        QTest::newRow("call of unknown tool")
            << QByteArray(R"({"id":5,"method":"tools/call","params":{"name":"delete_all"}})")
            << QByteArray(R"({"jsonrpc":"2.0","id":5,"result":{"content":[{"type":"text","text":"Unknown tool delete_all."}],"isError":true}})");
        QTest::newRow("call of tool in other case")
            << QByteArray(R"({"id":5,"method":"tools/call","params":{"name":"List_Inboxes"}})")
            << QByteArray(R"({"jsonrpc":"2.0","id":5,"result":{"content":[{"type":"text","text":"Unknown tool List_Inboxes."}],"isError":true}})");
    }

    void handleLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, expected);

        server->handleLine(line);
        const QList<QJsonObject> replies = wire->takeReplies();
        if (expected.isEmpty()) {
            QVERIFY2(replies.isEmpty(), "a notification or skipped line must get no reply");
        } else {
            // The count is checked before first(), which must not be called on an empty list; a
            // failed QCOMPARE leaves the function.
            QCOMPARE(replies.size(), 1);
            // Both sides are compared as parsed objects, so member order and spacing do not matter
            // here.
            QCOMPARE(replies.first(), object(expected));
        }
        QCOMPARE(tools->calls, 0); // none of these rows reaches a tool
        QCOMPARE(server->inFlight(), 0);
    }

    void replyLinesAreCompactWithSlashesAsIs()
    {
        server->handleLine(R"({"id":"a/b","method":"ping"})");
        // Raw lines are needed because parsing would hide both spaces and an escaped slash. The
        // request has no space in its values, so a space in the reply could only come from
        // formatting.
        const QList<QByteArray> lines = wire->takeLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(R"("a/b")"));
        QVERIFY(!lines.first().contains(' '));
    }

    void largeIntegerIdComesBackUnchanged()
    {
        // Above 2^53: kept exactly, not rounded through a double.
        server->handleLine(R"({"id":9007199254740993,"method":"ping"})");
        // The id is 2^53 + 1, which a double would turn into 9007199254740992. The bytes are
        // searched so that the test's own number conversion cannot blur the difference.
        const QList<QByteArray> lines = wire->takeLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(R"("id":9007199254740993)"), lines.first());
    }

    void initialize_data()
    {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<QString>("version");

        // A version on this list is given back as asked.
        for (const char *v : {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"})
            QTest::newRow(v) << (protocolVersionIs + QByteArray(v) + "\"}") << QString::fromLatin1(v);
        // Any other request, from here to the last row, gets 2025-11-25. The match is on the exact
        // text, so a leading space is enough to miss 2024-11-05.
        QTest::newRow("older than the list") << QByteArray(R"({"protocolVersion":"2024-10-07"})") << "2025-11-25";
        QTest::newRow("newer than the list") << QByteArray(R"({"protocolVersion":"2099-01-01"})") << "2025-11-25";
        QTest::newRow("with spaces") << QByteArray(R"({"protocolVersion":" 2024-11-05"})") << "2025-11-25";
        QTest::newRow("not text") << QByteArray(R"({"protocolVersion":20241105})") << "2025-11-25";
        QTest::newRow("missing") << QByteArray("{}") << "2025-11-25";
        QTest::newRow("params not object") << QByteArray(R"("2024-11-05")") << "2025-11-25";
    }

    void initialize()
    {
        QFETCH(QByteArray, params);
        QFETCH(QString, version);

        server->handleLine(initializeWith + params + "}");
        const QList<QJsonObject> replies = wire->takeReplies();
        QCOMPARE(replies.size(), 1);
        const QJsonObject result = replies.first().value("result").toObject();
        QCOMPARE(result.value("protocolVersion").toString(), version);
        QCOMPARE(result.value("capabilities").toObject(), object(R"({"tools":{"listChanged":false}})"));
        const QJsonObject info = result.value("serverInfo").toObject();
        QCOMPARE(info.value("name").toString(), "solvane");
        QCOMPARE(info.value("title").toString(), "Solvane");
        // Only its presence is checked; the value is free to change.
        QVERIFY(!info.value("version").toString().isEmpty());
        QVERIFY(result.value("instructions").toString().contains("on this computer"));
        // The members are protocolVersion, capabilities, serverInfo and instructions; a fifth one
        // fails here.
        QCOMPARE(result.keys().size(), 4);
    }

    void toolListMatchesTheCatalogue()
    {
        // With the variable unset the path starts at /tests, the file will normally not open, and
        // the message shows the path that was tried.
        QFile file(qEnvironmentVariable("SOLVANE_SOURCE_DIR") + "/tests/mcp/tool-list.json");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QJsonArray catalogue = QJsonDocument::fromJson(file.readAll()).array();
        // Adding or removing a tool means changing this number as well as the JSON file. It also
        // stops a file that does not parse, which would read as an empty array.
        QCOMPARE(catalogue.size(), 8);

        // Before any "initialize", and the same on every call.
        for (int id = 1; id <= 2; ++id) {
            server->handleLine("{\"id\":" + QByteArray::number(id) + listRequest);
            const QList<QJsonObject> replies = wire->takeReplies();
            QCOMPARE(replies.size(), 1);
            const QJsonArray tools = replies.first().value("result").toObject().value("tools").toArray();
            QCOMPARE(tools.size(), catalogue.size());
            // Goes by position, so the order of the tools is part of what is fixed.
            for (int i = 0; i < tools.size(); ++i)
                QCOMPARE(tools.at(i).toObject(), catalogue.at(i).toObject());
        }
    }

    void toolListShape()
    {
        for (const QJsonValue &entry : MCPServer::toolList()) {
            const QJsonObject tool = entry.toObject();
            const QString name = tool.value("name").toString();
            // QJsonObject gives its keys sorted, so the expected list is alphabetical. Comparing
            // the full list rejects extra members as well as missing ones.
            QCOMPARE(tool.keys(), QStringList({"annotations", "description", "inputSchema", "name", "title"}));
            QVERIFY(MCPServer::isCatalogued(name));
            const QJsonObject schema = tool.value("inputSchema").toObject();
            QCOMPARE(schema.value("type").toString(), "object");
            QVERIFY(schema.value("properties").isObject());
            // "required" appears only when something is required, and names real properties.
            if (schema.contains("required")) {
                const QJsonArray required = schema.value("required").toArray();
                QVERIFY(!required.isEmpty());
                for (const QJsonValue &r : required)
                    QVERIFY2(schema.value("properties").toObject().contains(r.toString()), qPrintable(name));
            }
            // Bounds are numbers, never texts.
            for (const QJsonValue &property : schema.value("properties").toObject())
                for (const char *bound : {"minimum", "maximum"})
                    if (property.toObject().contains(bound))
                        QVERIFY2(property.toObject().value(bound).isDouble(), qPrintable(name));
        }
        // Lookup is by exact name: neither an empty text nor a trailing space is forgiven.
        QVERIFY(!MCPServer::isCatalogued(QString()));
        QVERIFY(!MCPServer::isCatalogued("list_inboxes "));
    }

    void toolResults_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text"); // empty: the text must parse back to `value`

        QTest::newRow("object") << QJsonValue(QJsonObject{{"link", "https://example.test/a/b"}, {"name", "Zoë"}, {"n", 3}}) << QString();
        QTest::newRow("array") << QJsonValue(QJsonArray{QJsonObject{{"inbox", "Work"}}, QJsonObject{}}) << QString();
        QTest::newRow("empty object") << QJsonValue(QJsonObject()) << QString();
        // The text of a reply is an object or an array; a bare 42 is neither, and an empty object
        // is sent instead.
        QTest::newRow("scalar cannot be a document") << QJsonValue(42) << "{}";
    }

    void toolResults()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);

        tools->result = MCPServer::ToolResult(value);
        server->handleLine(call(9, "list_inboxes"));
        const QList<QJsonObject> replies = wire->takeReplies();
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().value("id").toInt(), 9);
        const QJsonObject result = toolReply(replies.first());
        QCOMPARE(result.value("isError"), QJsonValue(false));
        QCOMPARE(result.value("content").toArray().size(), 1);
        QCOMPARE(result.value("content").toArray().at(0).toObject().value("type").toString(), "text");

        const QString sent = toolText(replies.first());
        // Rows with a text of their own end here; the others must survive a round trip through the
        // parser.
        if (!text.isEmpty()) {
            QCOMPARE(sent, text);
            return;
        }
        const QJsonDocument back = QJsonDocument::fromJson(sent.toUtf8());
        // Picks the root by its kind, because object() on an array document would give an empty
        // object and hide the real content.
        QCOMPARE(back.isObject() ? QJsonValue(back.object()) : QJsonValue(back.array()), value);
        // The link and name checks below fit the one non-empty object in the table; another such
        // row would have to contain both texts.
        if (value.isObject() && !value.toObject().isEmpty()) {
            QVERIFY2(sent.contains('\n'), "tool texts are pretty-printed");
            QVERIFY(sent.contains("https://example.test/a/b"));
            QVERIFY(sent.contains(QString::fromUtf8("Zoë")));
        }
    }

    // The reply line itself: one compact line, "/" bare, the id as sent, and the result text
    // escaped exactly once.
    void replyLines_data()
    {
        QTest::addColumn<bool>("failure");
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("contains");
        // Two layers of escaping meet here. The value "hi" plus line feed is first written into
        // the result text as \"hi\"\n, and the reply line then escapes that text again, giving
        // \\\"hi\\\"\\n. The line break between members is escaped only once, as \n, followed by
        // its four spaces.
        QTest::newRow("result") << false << QByteArray("7")
                                << QByteArray("\\\"link\\\": \\\"https://example.test/a/b\\\",\\n    \\\"say\\\": \\\"\\\\\\\"hi\\\\\\\"\\\\n\\\"");
        // An error text is not JSON itself, so it goes through one layer only. The fragment also
        // fixes isError as the last member of the result.
        QTest::newRow("failure") << true << QByteArray("\"a/b\"")
                                 << QByteArray("\"text\":\"No \\\"x/y\\\" here.\\n\"}],\"isError\":true}");
    }
    void replyLines()
    {
        QFETCH(bool, failure);
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, contains);
        tools->result = failure ? MCPServer::ToolResult(MCPServer::ToolError{"No \"x/y\" here.\n"})
                                : MCPServer::ToolResult(QJsonObject{{"link", "https://example.test/a/b"}, {"say", "\"hi\"\n"}});
        // The id is inserted as JSON, which is why the text id in the table brings its own quotes.
        server->handleLine("{\"jsonrpc\":\"2.0\",\"id\":" + id
                           + ",\"method\":\"tools/call\",\"params\":{\"name\":\"list_inboxes\"}}");
        const QList<QByteArray> lines = wire->takeLines();
        QCOMPARE(lines.size(), 1);
        const QByteArray &line = lines.first();
        QVERIFY2(line.contains(contains), line.constData());
        QVERIFY(!line.contains("\\/"));
        // Fixes the byte order of the first two members, which a parsed comparison could not see.
        QVERIFY(line.startsWith("{\"jsonrpc\":\"2.0\",\"id\":" + id + ","));
        const QJsonObject reply = QJsonDocument::fromJson(line).object();
        QCOMPARE(reply.value("result").toObject().value("isError").toBool(), failure);
    }

    void toolFailuresAreSuccessfulReplies_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("text");
        QTest::newRow("tool error") << false << "No message with that id.";
        QTest::newRow("exception from below") << true << "The store gave up.";
    }

    void toolFailuresAreSuccessfulReplies()
    {
        QFETCH(bool, throws);
        QFETCH(QString, text);

        tools->throws = throws;
        // Set in both rows. In the throwing row the exception comes first, so its text, not this
        // one, must appear in the reply.
        tools->result = MCPServer::ToolResult(MCPServer::ToolError{"No message with that id."});
        server->handleLine(call(2, "read_message", R"({"id":"x"})"));
        const QList<QJsonObject> replies = wire->takeReplies();
        QCOMPARE(replies.size(), 1);
        // A failing tool still means the request itself succeeded, so the failure sits in the
        // result and not in a JSON-RPC error.
        QVERIFY(!replies.first().contains("error"));
        QCOMPARE(toolReply(replies.first()).value("isError"), QJsonValue(true));
        QCOMPARE(toolText(replies.first()), text);
        // A failed call must leave the count too, or the end of the session would keep waiting for
        // it.
        QCOMPARE(server->inFlight(), 0);
    }

    void argumentsReachTheTool_data()
    {
        QTest::addColumn<QByteArray>("arguments");
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("object") << QByteArray(R"({"limit":5,"inbox":"work"})") << QByteArray(R"({"limit":5,"inbox":"work"})");
        // Arguments that are no object do not fail the call; the tool receives an empty object.
        QTest::newRow("text") << QByteArray(R"("limit 5")") << QByteArray("{}");
        QTest::newRow("null") << QByteArray("null") << QByteArray("{}");
    }

    void argumentsReachTheTool()
    {
        QFETCH(QByteArray, arguments);
        QFETCH(QByteArray, received);
        server->handleLine(call(1, "list_messages", arguments));
        const QList<QJsonObject> replies = wire->takeReplies();
        QCOMPARE(replies.size(), 1);
        // With no result set, the tool echoes what it received, so the reply text shows the
        // arguments after the server has handled them.
        const QJsonObject echoed = QJsonDocument::fromJson(toolText(replies.first()).toUtf8()).object();
        QCOMPARE(echoed.value("tool").toString(), "list_messages");
        QCOMPARE(echoed.value("arguments").toObject(), object(received));
    }

    void noAccountsAnswersEveryName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("catalogued") << QByteArray("list_inboxes");
        QTest::newRow("changing") << QByteArray("archive_message");
        QTest::newRow("unknown") << QByteArray("delete_all");
        QTest::newRow("empty") << QByteArray();
    }

    void noAccountsAnswersEveryName()
    {
        QFETCH(QByteArray, name);
        // This is tested ahead of the name: even an unknown or empty name gets the text about
        // inboxes, and no tool is called.
        tools->accounts = false;
        server->handleLine(call(1, name));
        const QList<QJsonObject> replies = wire->takeReplies();
        QCOMPARE(replies.size(), 1);
        QCOMPARE(toolReply(replies.first()).value("isError"), QJsonValue(true));
        QCOMPARE(toolText(replies.first()), "No inboxes yet. Add one in the Solvane app first.");
        QCOMPARE(tools->calls, 0);
    }

    void slowCallIsAnsweredAfterLaterRequests()
    {
        // The call stops at the gate and handleLine() returns, leaving it counted as in flight
        // while the next lines are handled.
        server->handleLine(call(1, "read_message", R"({"id":"slow"})"));
        QCOMPARE(server->inFlight(), 1);
        server->handleLine(R"({"id":2,"method":"ping"})");
        server->handleLine(call(3, "list_inboxes"));

        // Replies are listed in the order they were written, so ids 2 and 3 have overtaken 1.
        QList<QJsonObject> replies = wire->takeReplies();
        QCOMPARE(replies.size(), 2);
        QCOMPARE(replies.at(0).value("id").toInt(), 2);
        QCOMPARE(replies.at(1).value("id").toInt(), 3);
        QCOMPARE(server->inFlight(), 1);

        // Opening the gate resumes the call at once, so its reply is there on the next line
        // without an event loop.
        tools->slow.open();
        replies = wire->takeReplies();
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.at(0).value("id").toInt(), 1);
        QCOMPARE(toolReply(replies.at(0)).value("isError"), QJsonValue(false));
        QCOMPARE(server->inFlight(), 0);
    }

    void endOfInputWithNothingInFlightEnds()
    {
        QSignalSpy finished(server.get(), &MCPServer::finished);
        server->handleLine(R"({"id":1,"method":"ping"})");
        server->endOfInput();
        // The signal comes from within endOfInput() itself when nothing is pending; its argument
        // is 0.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        QCOMPARE(wire->takeReplies().size(), 1);
    }

    void endOfInputWaitsForCallsInFlight()
    {
        QSignalSpy finished(server.get(), &MCPServer::finished);
        // Starts at -1 so that a signal that never came differs from one that came before any
        // reply.
        int repliesAtFinish = -1;
        // Runs during the emission and takes the replies there, which captures what had been
        // written at that very moment.
        connect(server.get(), &MCPServer::finished, this, [&] { repliesAtFinish = int(wire->takeReplies().size()); });

        server->handleLine(call(1, "read_message", R"({"id":"slow"})"));
        server->endOfInput();
        // The end is noted at once even though the signal is held back by the running call.
        QVERIFY(server->inputClosed());
        QCOMPARE(finished.size(), 0);

        tools->slow.open();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        QCOMPARE(repliesAtFinish, 1); // the reply was written before the session ended
    }

    void endWaitsForTheToolsToSettle()
    {
        Gate settled;
        tools->settleGate = &settled;
        QSignalSpy finished(server.get(), &MCPServer::finished);
        // No call is running, so only settle() stands between the end of input and the signal.
        server->endOfInput();
        server->endOfInput(); // a second end changes nothing
        QCOMPARE(finished.size(), 0);
        settled.open();
        // Exactly one signal, although the end was announced twice.
        QCOMPARE(finished.size(), 1);
    }

    void clientGoneEndsTheSession()
    {
        QSignalSpy finished(server.get(), &MCPServer::finished);
        server->handleLine(call(1, "read_message", R"({"id":"slow"})"));
        wire->closeReadEnd();

        server->handleLine(R"({"id":2,"method":"ping"})"); // this write fails
        // The server learns of the loss from the failed write, not when the read end closes.
        QVERIFY(server->clientGone());
        QCOMPARE(finished.size(), 0); // the running call may still be changing mail

        server->handleLine(call(3, "list_inboxes"));
        QCOMPARE(tools->calls, 1); // nothing new starts for a client that is gone

        tools->slow.open();
        // No endOfInput() was needed: with the client gone, the return of the last running call
        // ends the session.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(server->inFlight(), 0);
    }

    void unavailableToolsTellCataloguedFromUnknown_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("text");
        // Takes its rows from the catalogue itself, so a tool added there is covered without a
        // change here.
        for (const QJsonValue &tool : MCPServer::toolList()) {
            const QByteArray name = tool.toObject().value("name").toString().toUtf8();
            QTest::newRow(name.constData()) << name << UnavailableTools::text();
        }
        QTest::newRow("unknown") << QByteArray("send_mail") << "Unknown tool send_mail.";
    }

    void unavailableToolsTellCataloguedFromUnknown()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, text);
        // A separate wire and server, since the fixture's server is tied to FakeTools. The wire
        // comes first so that it is destroyed last.
        Wire out;
        MCPServer plain(out.writeEnd(), std::make_unique<UnavailableTools>());
        plain.handleLine(call(4, name));
        const QList<QJsonObject> replies = out.takeReplies();
        QCOMPARE(replies.size(), 1);
        QCOMPARE(toolReply(replies.first()).value("isError"), QJsonValue(true));
        QCOMPARE(toolText(replies.first()), text);
    }

    void modeSwitch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("server");
        QTest::newRow("--mcp") << QStringList{"solvane", "--mcp"} << true;
        QTest::newRow("--mcp among others") << QStringList{"solvane", "-v", "--mcp", "x"} << true;
        // The program path is searched like the other arguments.
        QTest::newRow("--mcp as program path") << QStringList{"--mcp"} << true;
        QTest::newRow("no arguments") << QStringList{"solvane"} << false;
        QTest::newRow("upper case") << QStringList{"solvane", "--MCP"} << false;
        // The whole argument has to equal --mcp, so a value, another case or a trailing space does
        // not count.
        QTest::newRow("with a value") << QStringList{"solvane", "--mcp=1"} << false;
        QTest::newRow("single dash") << QStringList{"solvane", "-mcp"} << false;
        QTest::newRow("with a space") << QStringList{"solvane", "--mcp "} << false;
    }

    void modeSwitch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, server);
        // Owns the bytes that argv points into, so it has to stay alive and unchanged until
        // requested() returns.
        QList<QByteArray> bytes;
        std::vector<const char *> argv;
        for (const QString &a : arguments)
            bytes.append(a.toUtf8());
        for (const QByteArray &b : bytes)
            argv.push_back(b.constData());
        // The array has no closing null pointer; its length is known only from the count passed
        // along. The name server here is the expected flag, hiding the member of that name.
        QCOMPARE(ServerMode::requested(int(argv.size()), argv.data()), server);
    }
};

// Runs with a QCoreApplication but without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestMCPServer)
#include "tst_MCPServer.moc"
