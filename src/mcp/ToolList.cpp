/*
 * Builds the JSON description of the server's tools once and answers from that copy, both for the
 * full list and for the question whether a name exists. Small helpers make the recurring pieces
 * (hints, limits, flags, the outer tool object), and buildToolList puts them together. Since
 * isCatalogued takes its names from the finished list, a tool added there is known to both. The
 * schemas only describe the arguments; the tools read and clamp them on their own, so the two must
 * be kept in step by hand.
 */
#include "mcp/MCPServer.h"

// The catalogue that "tools/list" returns. The assistant picks tools and fills in arguments
// from these strings alone, so every one of them is part of the server's interface.

namespace solvane {

namespace {

QJsonObject readingHints()
{
    return QJsonObject{{"readOnlyHint", true}};
}

// The other two hints only carry meaning when readOnlyHint is false. Marking and starring take the
// wanted state instead of toggling, so repeating a call with the same arguments leaves the message
// as it was after the first.
QJsonObject changingHints()
{
    return QJsonObject{{"readOnlyHint", false}, {"destructiveHint", false}, {"idempotentHint", true}};
}

// Wraps one tool in the shape MCP expects, with the arguments described by a JSON Schema object.
QJsonObject tool(const char *name, const char *title, const QString &description,
                 const QJsonObject &properties, const QJsonArray &required, const QJsonObject &hints)
{
    QJsonObject schema{{"type", "object"}, {"properties", properties}};
    // "required" is left out when no argument is mandatory, as for list_inboxes, rather than sent
    // as an empty array.
    if (!required.isEmpty())
        schema.insert(QLatin1String("required"), required);
    return QJsonObject{{"name", name},
                       {"title", title},
                       {"description", description},
                       {"inputSchema", schema},
                       {"annotations", hints}};
}

// The minimum of 1 matches the lower bound the tools pass to ToolArguments::integer. The maximum
// is given by each caller and has to match the upper bound used there: 100 for list_messages, 50
// for search_messages, 1440 for get_sign_in_code.
QJsonObject limit(int maximum, const char *description)
{
    return QJsonObject{{"type", "integer"}, {"minimum", 1}, {"maximum", maximum}, {"description", description}};
}

// The description is where the default is told, so it must agree with the fallback the tool passes
// to ToolArguments::boolean.
QJsonObject flag(const char *description)
{
    return QJsonObject{{"type", "boolean"}, {"description", description}};
}

QJsonArray buildToolList()
{
    // Shared by the four tools that act on one message, so the assistant gets the same advice on
    // where an id comes from.
    const QJsonObject id{{"type", "string"},
                         {"description", "A message id from list_messages or search_messages."}};
    const QJsonObject inbox{{"type", "string"},
                            {"description", "An inbox's name or address from list_inboxes. Leave out for every inbox."}};
    // Starts with a space because it is appended directly to a finished sentence in the changing
    // tools' descriptions. It quotes the label of the setting, as does the refusal in
    // StoreTools::gate, so a renamed setting must be changed in both.
    const QString needsPermission =
        QStringLiteral(" Needs \"Let Claude archive, star and mark mail\" in Solvane's Settings.");
    const QJsonArray requiresId{"id"};

    // The enum strings under "mailbox" and "pile" are the ones listMessages compares against. A
    // value added here without a branch there would be treated as the default: the Inbox, or no
    // filter.
    return QJsonArray{
        tool("list_inboxes", "List inboxes",
             QStringLiteral("Every inbox in Solvane: its name, address, service and unread counts."),
             QJsonObject(), QJsonArray(), readingHints()),
        tool("list_messages", "List messages",
             QStringLiteral("The newest messages, newest first. The Inbox is split like Solvane's Smart "
                            "Inbox: \"important\" is mail from people and security mail; \"updates\" is "
                            "orders, bills and notifications; \"promotions\" is offers and newsletters; "
                            "\"social\" is social networks. \"spam\" is what the providers' spam filters "
                            "caught."),
             QJsonObject{
                 {"inbox", inbox},
                 {"mailbox", QJsonObject{{"type", "string"},
                                         {"enum", QJsonArray{"inbox", "sent", "starred", "spam"}},
                                         {"description", "Default inbox."}}},
                 {"pile", QJsonObject{{"type", "string"},
                                      {"enum", QJsonArray{"important", "updates", "promotions", "social", "other", "all"}},
                                      {"description", "Default all. \"other\" is everything that isn't important."}}},
                 {"unread_only", QJsonObject{{"type", "boolean"}}},
                 {"limit", limit(100, "Default 25.")},
             },
             QJsonArray(), readingHints()),
        tool("search_messages", "Search mail",
             QStringLiteral("Searches the servers of every inbox (Inbox, archive and Sent) for text in the "
                            "headers or body. Use it for anything older than the newest messages."),
             QJsonObject{
                 {"query", QJsonObject{{"type", "string"},
                                       {"description", "Words to find, e.g. a name, an address, an invoice number."}}},
                 {"inbox", inbox},
                 {"limit", limit(50, "Per inbox and folder. Default 15.")},
             },
             QJsonArray{"query"}, readingHints()),
        tool("read_message", "Read a message",
             QStringLiteral("One message in full: headers, text and attachment names."),
             QJsonObject{{"id", id}}, requiresId, readingHints()),
        tool("get_sign_in_code", "Latest sign-in code",
             QStringLiteral("The newest one-time sign-in or verification code that arrived by mail."),
             QJsonObject{{"within_minutes", limit(1440, "Default 15.")}}, QJsonArray(), readingHints()),
        tool("mark_read", "Mark as read or unread",
             QStringLiteral("Marks a message as read (or unread).") + needsPermission,
             QJsonObject{{"id", id}, {"read", flag("Default true.")}}, requiresId, changingHints()),
        tool("star_message", "Star or unstar",
             QStringLiteral("Stars (flags) a message, or removes the star.") + needsPermission,
             QJsonObject{{"id", id}, {"starred", flag("Default true.")}}, requiresId, changingHints()),
        tool("archive_message", "Archive",
             QStringLiteral("Moves a message out of the Inbox into the inbox's archive (nothing is deleted).")
                 + needsPermission,
             QJsonObject{{"id", id}}, requiresId, changingHints()),
    };
}

} // namespace

const QJsonArray &MCPServer::toolList()
{
    // Built at the first call and kept until the process ends, so the returned reference stays
    // valid. Initialisation of a local static is thread-safe.
    static const QJsonArray list = buildToolList();
    return list;
}

bool MCPServer::isCatalogued(const QString &name)
{
    // Collected once from the finished list, so later lookups need not walk the JSON again.
    static const QStringList names = [] {
        QStringList all;
        for (const QJsonValue &entry : toolList())
            all.append(entry.toObject().value(QLatin1String("name")).toString());
        return all;
    }();
    // An exact, case-sensitive match: "Mark_Read" is not a catalogued name.
    return names.contains(name);
}

} // namespace solvane
