#pragma once

#include "mcp/MCPServer.h"
#include "mcp/OneShot.h"
#include "mcp/RecentHits.h"
#include "mcp/ToolStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace solvane {

// The eight mail tools over the server's own mail store. Lists are read from the store's
// cached folders, refreshed on demand (at most once per 120 s for the listing tools, per 20 s
// for the sign-in code); the most recent search hits are remembered so that a message a search
// returned can be read and changed by its id.
class StoreTools : public MCPServer::Tools
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // How long the end of a session waits for changes still on their way to a server: the
    // connections' own I/O time-out, so a change that can still succeed is never cut off.
    static constexpr std::chrono::milliseconds settleBound = std::chrono::seconds(60);
    // How many search hits stay readable by id; an older one answers like an unknown id.
    static constexpr qsizetype rememberedHits = 2000;

    explicit StoreTools(std::unique_ptr<ToolStore> store, Clock clock = {});

    bool hasAccounts() const override;
    QCoro::Task<MCPServer::ToolResult> call(QString name, QJsonObject arguments) override;
    // The listing tools answer from message texts written once per change of the message.
    QCoro::Task<MCPServer::TextResult> callText(QString name, QJsonObject arguments) override;
    QCoro::Task<> settle() override;

    // The shared routines of the tools, public for their tests.
    QCoro::Task<> refreshIfStale(std::chrono::seconds maxAge);
    std::variant<MailScope, MCPServer::ToolError> resolveInbox(const std::optional<QString> &inbox) const;
    std::variant<MessageSummary, MCPServer::ToolError> message(const QJsonValue &id) const;
    // What each message of one reply is described with, looked up once per reply rather than
    // once per message: the inbox names and the sender rules.
    struct Describing
    {
        QHash<QUuid, QString> inboxNames;
        SenderRules rules;
        bool operator==(const Describing &) const = default;
    };
    Describing describing() const;
    QJsonObject messageJSON(const MessageSummary &summary, const Describing &with) const;
    QJsonObject messageJSON(const MessageSummary &summary) const { return messageJSON(summary, describing()); }
    QJsonObject inboxJSON(const Account &account) const;
    static QString dateText(const QDateTime &date);
    static QString nameOrEmail(const MailAddress &address);
    static QJsonArray namesOf(const QList<MailAddress> &addresses);

    ToolStore &mail() { return *store; }

private:
    using Result = MCPServer::ToolResult;

    QCoro::Task<Result> listInboxes();
    // The messages a listing tool answers with, before they are written out either way.
    struct Listing
    {
        QList<MessageSummary> shown;
        std::optional<int> total; // list_messages only
    };
    using Listed = std::variant<Listing, MCPServer::ToolError>;
    QCoro::Task<Listed> listing(QString name, QJsonObject arguments); // either of the two below
    QCoro::Task<Listed> listMessages(QJsonObject arguments);
    QCoro::Task<Listed> searchMessages(QJsonObject arguments);
    QJsonObject listingJSON(const Listing &listing) const;
    QByteArray listingText(const Listing &listing) const;
    QCoro::Task<Result> readMessage(QJsonObject arguments);
    QCoro::Task<Result> signInCode(QJsonObject arguments);
    Result markRead(const QJsonObject &arguments);
    Result starMessage(const QJsonObject &arguments);
    Result archiveMessage(const QJsonObject &arguments);
    std::optional<MCPServer::ToolError> gate();
    std::variant<MessageSummary, MCPServer::ToolError> changeTarget(const QJsonObject &arguments);

    std::unique_ptr<ToolStore> store;
    Clock now;
    std::optional<std::chrono::steady_clock::time_point> lastSync;
    // The inbox refresh running for the throttle; a caller that finds the lists stale while it
    // runs waits for it instead of reading the lists from before it.
    std::shared_ptr<OneShot> inboxRefresh;
    RecentHits found{rememberedHits};
    // Messages described before, with the summary and the names and rules they were described
    // from: an assistant lists the same messages again and again, and a summary equal to the
    // kept one describes the same way. `text` is the object written indented as a listing
    // holds it (two levels deep), and escaped as the reply line carries it, so a listing costs
    // a copy of each message's text.
    struct Described
    {
        MessageSummary summary;
        QJsonObject json;
        QByteArray escaped;
    };
    // What a message key is made of, without spelling the key out for every lookup.
    struct Identity
    {
        QUuid accountID;
        QString folder;
        quint32 uidValidity = 0;
        quint32 uid = 0;
        bool operator==(const Identity &) const = default;
        friend size_t qHash(const Identity &identity, size_t seed = 0)
        {
            return qHashMulti(seed, identity.accountID, identity.folder, identity.uidValidity, identity.uid);
        }
    };
    // Forgets every kept text when the names or rules differ from those they were made with;
    // describe() then works with these.
    void describeWith(const Describing &with) const;
    const Described &describe(const MessageSummary &summary) const;
    mutable Describing describedWith;
    mutable QHash<Identity, Described> described;
};

} // namespace solvane
