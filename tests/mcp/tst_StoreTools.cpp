/*
 * Calls the mail tools against a fake store and checks both the JSON they answer and what they ask
 * of the store. Each test starts from a fresh store with three accounts and a clock that moves
 * when the test moves it, fills the store's lists, search hits or message bodies, and then runs
 * tools by name. The store records refreshes, searches, changes and settles, so a test can also
 * show that something did not happen. Tests of message ids depend on order: a message outside the
 * store's lists has to be found by a search before it can be read or changed. The last tests send
 * calls through the real server.
 */
#include "FakeToolStore.h"
#include "Wire.h"
#include "mcp/JSONWriter.h"
#include "mcp/StoreTools.h"
#include "mcp/ToolArguments.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace solvane;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(QJsonValue)

namespace {

Account makeAccount(const QString &email, Provider::ID provider)
{
    Account account;
    account.id = QUuid::createUuid();
    account.email = email;
    account.provider = provider;
    return account;
}

// Noon UTC, so the expected times can be read off the uid: uid 9 is dated 12:09:00Z.
const QDateTime epoch = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// Builds an unread, unstarred message without recipients, snippet or code; a test sets the fields
// it is about. The sender has no display name, so replies show the bare address, and the sender
// also picks the pile through the rules set in reset().
MessageSummary makeSummary(const Account &account, MailboxKind kind, quint32 uid, const QString &sender)
{
    MessageSummary summary;
    summary.accountID = account.id;
    summary.folder = kind == MailboxKind::inbox ? QStringLiteral("INBOX") : rawValue(kind);
    summary.kind = kind;
    summary.uidValidity = 7;
    summary.uid = uid;
    summary.from = MailAddress{std::nullopt, sender};
    summary.subject = QStringLiteral("Message %1").arg(uid);
    summary.date = epoch.addSecs(uid * 60); // higher uid, newer
    return summary;
}

} // namespace

// The helpers at the top are shared by all tests. The slots whose names end in _data supply the
// rows for the test of the same name.
class TestStoreTools : public QObject
{
    Q_OBJECT

    FakeToolStore *fake = nullptr;
    // Owns the store that fake points to. Replacing tools destroys that store, so fake has to be
    // set again at the same time, as reset() does; if tools is moved elsewhere, fake lives as long
    // as the new owner.
    std::unique_ptr<StoreTools> tools;
    // The tools read this through the callback given in reset(), so adding to it is enough to make
    // the lists look older, without any waiting.
    std::chrono::steady_clock::time_point clock{};
    Account work, home, spare;

    void reset()
    {
        auto owned = std::make_unique<FakeToolStore>();
        // The plain pointer is taken before ownership moves into the tools; afterwards owned is
        // null.
        fake = owned.get();
        tools = std::make_unique<StoreTools>(std::move(owned), [this] { return clock; });
        clock = std::chrono::steady_clock::time_point(1000s);

        // The capitals are deliberate: address lookups must ignore case, while list_inboxes must
        // give the address back as stored.
        work = makeAccount("Ann@Work.test", Provider::ID::fastmail);
        home = makeAccount("ann@home.test", Provider::ID::gmail);
        spare = makeAccount("spare@home.test", Provider::ID::gmail);
        fake->accountList = {work, home, spare};
        // The third account's display name equals the first account's address apart from case.
        // This collision is what the resolver test needs to show which match wins.
        fake->names = {{work.id, "Work"}, {home.id, "Home"}, {spare.id, "ann@work.test"}};
        // The piles come from the user's rules, so each sender lands where the test wants.
        fake->rules = {{"boss@work.test", MailCategory::important},
                       {"shop@deals.test", MailCategory::promotions},
                       {"bank@bills.test", MailCategory::updates},
                       {"pals@social.test", MailCategory::social}};
    }

    // Blocks until the coroutine has finished, running the event loop meanwhile. A tool's failure
    // comes back as the ToolError alternative and is not thrown, so callers have to look at which
    // alternative they hold.
    MCPServer::ToolResult run(const QString &name, const QJsonObject &arguments = {})
    {
        return QCoro::waitFor(tools->call(name, arguments));
    }
    // For calls that must succeed. On a ToolError the message is logged first, because std::get
    // then throws and the exception says nothing about the cause. A tool that answers with an
    // array, such as list_inboxes, gives an empty object here, which is fine where the call
    // matters and not its value.
    QJsonObject object(const QString &name, const QJsonObject &arguments = {})
    {
        const MCPServer::ToolResult result = run(name, arguments);
        if (const auto *error = std::get_if<MCPServer::ToolError>(&result))
            qWarning("tool failed: %s", qPrintable(error->errorDescription));
        return std::get<QJsonValue>(result).toObject();
    }
    // For calls that must fail. An unexpected success becomes a fixed text, so the comparison in
    // the test fails and prints it.
    QString error(const QString &name, const QJsonObject &arguments = {})
    {
        const MCPServer::ToolResult result = run(name, arguments);
        const auto *failure = std::get_if<MCPServer::ToolError>(&result);
        return failure ? failure->errorDescription : QStringLiteral("(no error)");
    }
    // Inbox mail of `work`: uids 1…count, piles cycling important, updates, promotions, social.
    void fillInbox(int count)
    {
        // The index is uid % 4, so uid 4 and its multiples are important, uid 1 is updates, uid 2
        // promotions and uid 3 social. Uids divisible by 3 are read. Mail is appended in rising
        // uid order, which makes the last entry the newest.
        const QStringList senders{"boss@work.test", "bank@bills.test", "shop@deals.test", "pals@social.test"};
        for (int uid = 1; uid <= count; ++uid) {
            MessageSummary summary = makeSummary(work, MailboxKind::inbox, uid, senders.at(uid % 4));
            summary.isSeen = uid % 3 == 0;
            fake->listed.append(summary);
        }
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so changes to the
    // store, the clock and the remembered hits never leak from one row into the next.
    void init() { reset(); }

    // The limit defaults to 25 and is held between 1 and 100. A number out of range is moved to
    // the nearest bound, while a value of the wrong type or with a fraction counts as not given.
    void argumentTyping_data()
    {
        QTest::addColumn<QJsonValue>("limit");
        QTest::addColumn<int>("listed");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 25;
        QTest::newRow("zero is one") << QJsonValue(0) << 1;
        QTest::newRow("negative is one") << QJsonValue(-40) << 1;
        QTest::newRow("500 is 100") << QJsonValue(500) << 100;
        // This value does not fit an int, and converting it directly is undefined behaviour, so
        // the bound has to be applied while it is still a double.
        QTest::newRow("huge is 100") << QJsonValue(1e300) << 100;
        QTest::newRow("integral double") << QJsonValue(7.0) << 7;
        QTest::newRow("fractional takes the default") << QJsonValue(2.5) << 25;
        QTest::newRow("text takes the default") << QJsonValue("5") << 25;
        QTest::newRow("Boolean takes the default") << QJsonValue(true) << 25;
        QTest::newRow("null takes the default") << QJsonValue(QJsonValue::Null) << 25;
    }
    void argumentTyping()
    {
        QFETCH(QJsonValue, limit);
        QFETCH(int, listed);
        // More messages than the largest limit, so a reply of 100 shows the cap at work and not
        // the end of the list.
        fillInbox(120);
        QJsonObject arguments;
        // An undefined value stands for a missing key. The null row is a different case: there the
        // key is sent, with null in it.
        if (!limit.isUndefined())
            arguments.insert("limit", limit);
        const QJsonObject result = object("list_messages", arguments);
        QCOMPARE(result.value("messages").toArray().size(), listed);
        // The total counts what matched before the limit cut the list, so it stays 120 in every
        // row.
        QCOMPARE(result.value("total").toInt(), 120);
        // Newest first.
        QCOMPARE(result.value("messages").toArray().at(0).toObject().value("subject").toString(),
                 QStringLiteral("Message 120"));
    }

    void filters_data()
    {
        QTest::addColumn<QJsonObject>("arguments");
        QTest::addColumn<int>("total");
        // 12 inbox messages: three per pile; uids 3, 6, 9, 12 are read.
        QTest::newRow("every pile") << QJsonObject{} << 12;
        QTest::newRow("all") << QJsonObject{{"pile", "all"}} << 12;
        // Pile names are matched with their case. A name that is not known is treated like no
        // filter, so the caller gets all 12 messages and no error.
        QTest::newRow("unknown pile filters nothing") << QJsonObject{{"pile", "Important"}} << 12;
        QTest::newRow("important") << QJsonObject{{"pile", "important"}} << 3;
        // Twelve less the three important ones, uids 4, 8 and 12.
        QTest::newRow("other drops important only") << QJsonObject{{"pile", "other"}} << 9;
        QTest::newRow("promotions") << QJsonObject{{"pile", "promotions"}} << 3;
        QTest::newRow("unread only") << QJsonObject{{"unread_only", true}} << 8;
        QTest::newRow("unread_only as text is ignored") << QJsonObject{{"unread_only", "true"}} << 12;
        // Of the important uids 4, 8 and 12, the last is read because 12 is divisible by 3, which
        // leaves two.
        QTest::newRow("unread important") << QJsonObject{{"unread_only", true}, {"pile", "important"}} << 2;
    }
    void filters()
    {
        QFETCH(QJsonObject, arguments);
        QFETCH(int, total);
        fillInbox(12);
        // The small limit separates the two numbers in the reply: total must still count every
        // match while the list holds at most two.
        arguments.insert("limit", 2);
        const QJsonObject result = object("list_messages", arguments);
        QCOMPARE(result.value("total").toInt(), total);
        QCOMPARE(result.value("messages").toArray().size(), std::min(total, 2));
    }

    void mailboxes_data()
    {
        QTest::addColumn<QString>("mailbox");
        QTest::addColumn<QString>("listedKind");   // the kind of the messages that come back
        QTest::addColumn<QString>("extraRefresh"); // refreshed on every such call, or empty
        QTest::newRow("inbox") << "inbox" << "inbox" << "";
        QTest::newRow("archive is not offered: the inbox") << "archive" << "inbox" << "";
        QTest::newRow("sent") << "sent" << "sent" << "sent";
        // The argument says "spam", but the mailbox kind, and so the text in the reply, is "junk".
        QTest::newRow("spam") << "spam" << "junk" << "junk";
        // The inbox message is not starred and the starred archive message is out of reach, so the
        // sent one is left. Sent is read here but not refreshed, unlike in the "sent" row.
        QTest::newRow("starred reads inbox and sent") << "starred" << "sent" << "";
    }
    void mailboxes()
    {
        QFETCH(QString, mailbox);
        QFETCH(QString, listedKind);
        QFETCH(QString, extraRefresh);
        // One message of each kind, so a reply with a single message tells by its kind which list
        // was read.
        fake->listed = {makeSummary(work, MailboxKind::inbox, 1, "boss@work.test"),
                        makeSummary(work, MailboxKind::sent, 2, "ann@work.test"),
                        makeSummary(work, MailboxKind::junk, 3, "shop@deals.test"),
                        makeSummary(work, MailboxKind::archive, 4, "boss@work.test")};
        fake->listed[1].isFlagged = true;
        fake->listed[3].isFlagged = true; // archived mail is not "starred"

        for (int round = 0; round < 2; ++round) {
            const QJsonObject result = object("list_messages", {{"mailbox", mailbox}});
            const QJsonArray messages = result.value("messages").toArray();
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.at(0).toObject().value("mailbox").toString(), listedKind);
        }
        // One inbox refresh for both calls (the throttle); Sent and Spam on every call.
        QList<QList<MailboxKind>> expected{{MailboxKind::inbox}};
        // The clock stands still between the rounds. The first call refreshes the inbox and then
        // the extra mailbox, the second refreshes the extra mailbox again, which gives three
        // entries in that order.
        if (!extraRefresh.isEmpty())
            expected = {{MailboxKind::inbox}, {*mailboxKindFromRaw(extraRefresh)}, {*mailboxKindFromRaw(extraRefresh)}};
        QCOMPARE(fake->refreshes, expected);
    }

    // The listing tools accept lists up to 120 s old, get_sign_in_code only up to 20 s, and both
    // measure from the same last refresh. At exactly the limit the lists already count as stale.
    void throttle()
    {
        // Nothing has been fetched yet, so this is the first refresh and the one the 119 s are
        // counted from.
        object("list_inboxes");
        clock += 119s;
        object("list_messages");
        object("get_sign_in_code"); // 20 s is shorter: this one refreshes
        QCOMPARE(fake->refreshes.size(), 2);
        // The code lookup above moved the shared time, so 19 s is fresh for both tools, although
        // the first refresh is by now 138 s back.
        clock += 19s;
        object("get_sign_in_code");
        object("list_inboxes");
        QCOMPARE(fake->refreshes.size(), 2);
        clock += 101s; // 120 s after the second refresh
        object("list_inboxes");
        QCOMPARE(fake->refreshes.size(), 3);
        // Reading, searching and changing never refresh.
        fillInbox(1);
        // Without permission mark_read would stop at the gate, and the test would say nothing
        // about whether a change refreshes.
        fake->permission = true;
        // An hour makes the lists stale by either limit, so a refresh missing after this is due to
        // the kind of tool and not to the throttle.
        clock += 1h;
        run("search_messages", {{"query", "x"}});
        run("read_message", {{"id", fake->listed.at(0).id()}});
        run("mark_read", {{"id", fake->listed.at(0).id()}});
        QCOMPARE(fake->refreshes.size(), 3);
    }

    // Two tools that find the lists stale while one refresh runs share it: the second waits
    // for that refresh and reads the lists it brought, instead of the ones from before.
    void refreshInFlightIsShared()
    {
        // While the gate is closed the fake's refresh cannot finish, which holds all three calls
        // at the same point. The gate is declared before the tasks, so it is destroyed after them.
        Gate gate;
        fake->refreshGate = &gate;
        // The lists start empty, so a total of 3 means a call read them after the refresh. A
        // second refresh would append the same three messages again.
        fake->onRefresh = [this] { fillInbox(3); };
        QCoro::Task<MCPServer::ToolResult> first = tools->call("list_messages", {});
        QCoro::Task<MCPServer::ToolResult> second = tools->call("list_messages", {});
        QCoro::Task<MCPServer::ToolResult> code = tools->call("get_sign_in_code", {});
        // The calls have already run up to their first wait without any turn of the event loop:
        // one refresh has begun, and the others joined it.
        QCOMPARE(fake->refreshes.size(), 1);
        QVERIFY(!first.isReady() && !second.isReady() && !code.isReady());
        gate.open();
        for (auto *task : {&first, &second}) {
            const MCPServer::ToolResult result = QCoro::waitFor(*task);
            QCOMPARE(std::get<QJsonValue>(result).toObject().value("total").toInt(), 3);
        }
        QVERIFY(std::holds_alternative<QJsonValue>(QCoro::waitFor(code)));
        QCOMPARE(fake->refreshes.size(), 1);
        // The shared refresh set the throttle's time: the next call within 120 s reads the cache.
        object("list_inboxes");
        QCOMPARE(fake->refreshes.size(), 1);
    }

    // The text is trimmed of spaces and tabs and lowered before it is compared. Accounts are tried
    // first, then provider names; text that is blank after trimming means every inbox.
    void resolver_data()
    {
        QTest::addColumn<QString>("inbox");
        QTest::addColumn<QString>("scope"); // "all", "account:<name>", "provider:<raw>", or the error
        QTest::newRow("only spaces and tabs") << " \t " << "all";
        QTest::newRow("address, case and spaces") << "  ANN@work.TEST\t" << "account:work";
        QTest::newRow("display name") << "home" << "account:home";
        // The walk goes account by account, address then name: "ann@work.test" is the first
        // account's address before it is the third account's display name.
        QTest::newRow("first account wins") << "ann@work.test" << "account:work";
        // Two accounts use this provider, and the scope names the provider itself instead of
        // picking one of them.
        QTest::newRow("provider name") << "Gmail" << "provider:gmail";
        // A known provider resolves even when no account uses it. The listing is then empty, which
        // is a different answer from the error for an unknown name.
        QTest::newRow("provider without accounts") << "iCloud" << "provider:icloud";
        QTest::newRow("provider of another account") << "fastmail" << "provider:fastmail";
        // The error quotes the text as it was compared, trimmed and in lower case, and not as it
        // was typed.
        QTest::newRow("unknown") << "  Nobody Here " << "No inbox called nobody here. list_inboxes shows them.";
        QTest::newRow("trailing line break is not trimmed") << "home\n"
                                                            << "No inbox called home\n. list_inboxes shows them.";
    }
    // Turns either outcome into one string, so a single column can hold a scope or an error
    // message.
    void resolver()
    {
        QFETCH(QString, inbox);
        QFETCH(QString, scope);
        const auto resolved = tools->resolveInbox(inbox);
        QString got;
        if (const auto *failure = std::get_if<MCPServer::ToolError>(&resolved)) {
            got = failure->errorDescription;
        } else {
            const MailScope is = std::get<MailScope>(resolved);
            if (is.kind == MailScope::Kind::all)
                got = "all";
            else if (is.kind == MailScope::Kind::provider)
                got = "provider:" + Provider::preset(is.providerID).name.toLower();
            else
                got = "account:" + QString(is.accountID == work.id ? "work" : is.accountID == home.id ? "home" : "spare");
        }
        QCOMPARE(got, scope);
    }

    void resolverAbsentAndEmptyLists()
    {
        QVERIFY(std::get<MailScope>(tools->resolveInbox(std::nullopt)) == MailScope::everything());
        // The four messages belong to another provider, so a total of 0 comes from the scope and
        // not from an empty store.
        fillInbox(4);
        // A provider with no accounts of the user: empty lists, no error.
        const QJsonObject result = object("list_messages", {{"inbox", "icloud"}});
        QCOMPARE(result.value("total").toInt(), 0);
        QCOMPARE(error("search_messages", {{"query", "x"}, {"inbox", "nowhere"}}),
                 QStringLiteral("No inbox called nowhere. list_inboxes shows them."));
        // The inbox name is resolved before the store is asked, so a bad name costs no search.
        QVERIFY(fake->searches.isEmpty());
    }

    void messageShape()
    {
        MessageSummary inbox = makeSummary(work, MailboxKind::inbox, 9, "boss@work.test");
        inbox.from = MailAddress{QStringLiteral("The Boss"), "boss@work.test"};
        inbox.to = {MailAddress{QString(), "ann@work.test"}, MailAddress{QStringLiteral("Bob"), "bob@x.test"}};
        // Nothing is left of this subject after trimming, so the reply carries the placeholder
        // text.
        inbox.subject = "  \n ";
        inbox.snippet = QString();
        inbox.signInCode = QStringLiteral("123456");
        inbox.isFlagged = true;
        inbox.hasAttachments = true;
        const QJsonObject json = tools->messageJSON(inbox);
        // Comparing the whole object also catches extra keys. The snippet is null here, and the
        // expected object has no "snippet" key at all.
        QCOMPARE(json, (QJsonObject{{"id", inbox.id()}, {"inbox", "Work"}, {"mailbox", "inbox"},
                                    {"from", "The Boss"}, {"to", QJsonArray{"ann@work.test", "Bob"}},
                                    {"subject", "(no subject)"}, {"date", "2024-05-01T12:09:00Z"},
                                    {"unread", true}, {"starred", true}, {"has_attachments", true},
                                    {"pile", "important"}, {"sign_in_code", "123456"}}));

        MessageSummary sent = makeSummary(home, MailboxKind::sent, 3, "ann@home.test");
        sent.from.reset();
        sent.snippet = QStringLiteral("See you");
        sent.isSeen = true;
        // No display name is known for this id, so the inbox comes out as an empty string and
        // describing the message still works.
        sent.accountID = QUuid::createUuid(); // an account that is gone
        const QJsonObject other = tools->messageJSON(sent);
        // The pile is given for the inbox message above and left out for sent mail; the sign-in
        // code is likewise left out when there is none.
        QVERIFY(!other.contains("pile"));
        QCOMPARE(other.value("from").toString(), QString());
        QCOMPARE(other.value("inbox").toString(), QString());
        QCOMPARE(other.value("snippet").toString(), QStringLiteral("See you"));
        QVERIFY(!other.contains("sign_in_code"));
        QCOMPARE(other.value("unread").toBool(), false);
    }

    // The listing tools send texts kept per message, escaped for the reply line; they must be
    // the very bytes the generic writer makes of the tools' values, also after a listed message
    // has changed.
    void listingTexts_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonObject>("arguments");
        QTest::newRow("list") << "list_messages" << QJsonObject{};
        // Of the 8 unread messages, uids 4 and 8 are important, so 6 pass the filters and 3 are
        // shown. The edited message, uid 12, is important and stays filtered out in both rounds.
        QTest::newRow("list, filtered and cut") << "list_messages" << QJsonObject{{"limit", 3}, {"unread_only", true}, {"pile", "other"}};
        QTest::newRow("list, nothing passes") << "list_messages" << QJsonObject{{"inbox", "ann@home.test"}};
        // Here and in the blank query row the tool fails, so the two paths are compared by their
        // error messages.
        QTest::newRow("list, no such inbox") << "list_messages" << QJsonObject{{"inbox", "nobody"}};
        QTest::newRow("search") << "search_messages" << QJsonObject{{"query", "numbers"}};
        QTest::newRow("search, blank query") << "search_messages" << QJsonObject{{"query", " "}};
    }
    void listingTexts()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonObject, arguments);
        fillInbox(12);
        // A reference into the store's list, so that the edits below reach the tools. Nothing may
        // be appended to that list while it is in use, since growing could move the entries and
        // leave it dangling.
        MessageSummary &awkward = fake->listed.last();
        // Mixes characters an escaper treats differently: quotes, a backslash, a slash, letters
        // outside ASCII and an emoji that takes two UTF-16 units. The snippet adds a line break
        // and a tab.
        awkward.subject = QString::fromUtf8("Re: \"Q3\" \\ numbers/totals \u2013 Bjørn \xf0\x9f\x93\x88");
        awkward.snippet = QStringLiteral("line one\nline two\ttabbed");
        awkward.to = {MailAddress{QStringLiteral("Zoë"), "zoe@x.test"}};
        awkward.signInCode = QStringLiteral("482913");
        fake->hits = {fake->listed.at(3), makeSummary(home, MailboxKind::sent, 40, "ann@home.test")};

        // The first round compares texts made for the first time. The second runs after the edits,
        // when a kept text that was not renewed would differ from the generic writer's bytes.
        for (int round = 0; round < 2; ++round) {
            const MCPServer::ToolResult value = run(tool, arguments);
            const MCPServer::TextResult text = QCoro::waitFor(tools->callText(tool, arguments));
            if (const auto *failure = std::get_if<MCPServer::ToolError>(&value)) {
                QCOMPARE(std::get<MCPServer::ToolError>(text).errorDescription, failure->errorDescription);
                return;
            }
            QByteArray expected;
            // The expected bytes are built the long way: the value is written as result text, then
            // escaped once more, because that text travels inside a JSON string.
            JSONWriter::appendEscaped(expected, MCPServer::resultBytes(std::get<QJsonValue>(value)));
            QCOMPARE(std::get<QByteArray>(text), expected);
            // A change of a listed message shows in the next listing.
            awkward.isSeen = !awkward.isSeen;
            awkward.subject += QStringLiteral(" (edited)");
            // Search results have their own copies in the fake, so the edits to the listed message
            // do not reach them and one hit has to be changed as well.
            fake->hits.first().isFlagged = true;
        }
    }

    void textFollowsChange()
    {
        fillInbox(2);
        // Undoes both layers, the escaping and then the JSON text itself, and returns the first
        // message. That is the newest one, uid 2, which is also the last in the store's list.
        const auto text = [this] {
            // The text comes escaped for a JSON string: read it as one first.
            const QByteArray escaped = std::get<QByteArray>(QCoro::waitFor(tools->callText("list_messages", {})));
            // QJsonDocument takes an object or an array at the top level, so the bare string is
            // wrapped in a one-element array to be parsed.
            const QString text = QJsonDocument::fromJson("[\"" + escaped + "\"]").array().at(0).toString();
            return QJsonDocument::fromJson(text.toUtf8()).object().value("messages").toArray().at(0).toObject();
        };
        QCOMPARE(text().value("unread").toBool(), true);
        fake->listed.last().isSeen = true;
        fake->listed.last().subject = QStringLiteral("Renamed");
        QCOMPARE(text().value("unread").toBool(), false);
        QCOMPARE(text().value("subject").toString(), QStringLiteral("Renamed"));
        // The names messages are described with are part of what is kept.
        fake->names[work.id] = QStringLiteral("Office");
        // The message itself did not change this time, so a kept text checked against the message
        // alone would still say "Work".
        QCOMPARE(text().value("inbox").toString(), QStringLiteral("Office"));
    }

    void inboxShape()
    {
        fillInbox(8); // unread: 1 2 4 5 7 8; important (uid % 4 == 0): 4 and 8
        // The problem shows up on this account alone. The full comparison for "Work" below has no
        // "problem" key, so the key is left out when there is nothing to report.
        fake->problems.insert(home.id, "The server refused the password.");
        const QJsonArray inboxes = std::get<QJsonValue>(run("list_inboxes")).toArray();
        // Provider order: the two gmail accounts (in stored order), then fastmail.
        QCOMPARE(inboxes.size(), 3);
        QCOMPARE(inboxes.at(0).toObject(), (QJsonObject{{"inbox", "Home"}, {"address", "ann@home.test"},
                                                        {"service", "Gmail"}, {"unread_important", 0},
                                                        {"unread", 0}, {"problem", "The server refused the password."}}));
        QCOMPARE(inboxes.at(1).toObject().value("inbox").toString(), QStringLiteral("ann@work.test"));
        QCOMPARE(inboxes.at(2).toObject(), (QJsonObject{{"inbox", "Work"}, {"address", "Ann@Work.test"},
                                                        {"service", "Fastmail"}, {"unread_important", 2},
                                                        {"unread", 6}}));
    }

    void lookup()
    {
        fillInbox(2);
        MessageSummary old = makeSummary(home, MailboxKind::archive, 77, "boss@work.test");
        // A hit that is also listed: the store's copy wins, it is the current one.
        MessageSummary listedHit = fake->listed.at(0);
        // The hit has the same id as a listed message but another subject, so the subject in the
        // reply shows which copy was used.
        listedHit.subject = "stale copy";
        fake->hits = {old, listedHit};
        const QString unknown = "No message with that id. Get ids from list_messages or search_messages.";
        // A missing id, a number, an id not seen so far and an id in the wrong case all get the
        // same answer. Ids are compared exactly.
        QCOMPARE(error("read_message"), unknown);
        QCOMPARE(error("read_message", {{"id", 5}}), unknown);
        QCOMPARE(error("read_message", {{"id", old.id()}}), unknown);
        QCOMPARE(error("read_message", {{"id", fake->listed.at(0).id().toLower()}}), unknown);

        // Until this search the archived message was unknown, as the check above shows. The search
        // is what makes its id usable.
        object("search_messages", {{"query", "anything"}});
        // An empty body is enough here. Without one in the fake, read_message would fail later,
        // with its message about the server, and hide the result of the lookup.
        fake->bodies.insert(old.id(), ParsedMessage());
        fake->bodies.insert(listedHit.id(), ParsedMessage());
        QCOMPARE(object("read_message", {{"id", old.id()}}).value("mailbox").toString(), QStringLiteral("archive"));
        QCOMPARE(object("read_message", {{"id", listedHit.id()}}).value("subject").toString(),
                 QStringLiteral("Message 1"));
        // This id is known by now, so the leading space is the sole reason for the failure: ids
        // are not trimmed.
        QCOMPARE(error("read_message", {{"id", " " + old.id()}}), unknown);
    }

    void search()
    {
        // A missing query, a blank one and a number are refused before the store is asked. The
        // first recorded search further down is therefore the "invoice" one.
        QCOMPARE(error("search_messages"), QStringLiteral("Give a query."));
        QCOMPARE(error("search_messages", {{"query", " \t "}}), QStringLiteral("Give a query."));
        QCOMPARE(error("search_messages", {{"query", 42}}), QStringLiteral("Give a query."));
        // The fake returns its hits whatever limit it is given, so 70 hits test the cap of 60 that
        // the tool puts on its own reply.
        for (quint32 uid = 1; uid <= 70; ++uid)
            fake->hits.append(makeSummary(home, MailboxKind::inbox, 1000 - uid, "boss@work.test"));
        const QJsonObject result = object("search_messages", {{"query", "  invoice 7 "}, {"limit", 0}});
        QCOMPARE(result.keys(), QStringList{"messages"});
        QCOMPARE(result.value("messages").toArray().size(), 60);
        QCOMPARE(result.value("messages").toArray().at(0).toObject().value("id").toString(), fake->hits.at(0).id());
        object("search_messages", {{"query", "x"}, {"limit", 99}, {"inbox", "Work"}});
        object("search_messages", {{"query", "x"}, {"limit", "9"}});
        // The limit passed to the store is held between 1 and 50, so 0 becomes 1 and 99 becomes
        // 50. The text "9" is not a number, so the third search uses the default of 15.
        QCOMPARE(fake->searches.at(0).second, 1);
        QCOMPARE(fake->searches.at(1).second, 50);
        QVERIFY(fake->searches.at(1).first == MailScope::account(work.id));
        QCOMPARE(fake->searches.at(2).second, 15);
        // Every hit is remembered, also those past the 60 returned.
        fake->bodies.insert(fake->hits.last().id(), ParsedMessage());
        QVERIFY(std::holds_alternative<QJsonValue>(run("read_message", {{"id", fake->hits.last().id()}})));
    }

    // Only the most recent hits stay readable by id; a forgotten one answers like an id never
    // seen, for reading and for changing alike. A hit found again counts as new.
    void rememberedHitsAreBounded_data()
    {
        // This is the index of the search in the loop below, counted from 0; -1 matches none of
        // them.
        QTest::addColumn<int>("refoundAfter"); // searches after the first one that find it again
        QTest::addColumn<bool>("kept");
        QTest::newRow("never found again") << -1 << false;
        // About 1000 newer hits come before this search and 1000 after it. Neither stretch reaches
        // the bound of 2000, so the message survives if finding it again makes it new.
        QTest::newRow("found again before eviction") << 20 << true;
        // By the last search 2000 newer hits have pushed the message out, so this row shows that a
        // forgotten hit can come back.
        QTest::newRow("found again by the last search") << 40 << true;
    }

    void rememberedHitsAreBounded()
    {
        QFETCH(int, refoundAfter);
        QFETCH(bool, kept);
        fake->permission = true;
        // An Inbox message, because archive_message, the last of the four tools tried below,
        // refuses any other kind.
        const MessageSummary first = makeSummary(home, MailboxKind::inbox, 1, "boss@work.test");
        fake->hits = {first};
        object("search_messages", {{"query", "first"}});
        fake->bodies.insert(first.id(), ParsedMessage());

        // 41 searches of 50 hits each, all newer than `first`: one search more than is kept.
        constexpr int perSearch = 50;
        // The division has to be exact, so that one more search goes past the bound by a full
        // batch: 40 * 50 fills it and the 41st search overflows it.
        static_assert(StoreTools::rememberedHits % perSearch == 0);
        const int searches = int(StoreTools::rememberedHits / perSearch) + 1;
        quint32 uid = 100;
        for (int search = 0; search < searches; ++search) {
            fake->hits.clear();
            for (int i = 0; i < perSearch; ++i)
                fake->hits.append(makeSummary(home, MailboxKind::archive, uid++, "bank@bills.test"));
            // Takes the place of a hit instead of being added, so each search still brings exactly
            // 50.
            if (search == refoundAfter)
                fake->hits.last() = first;
            object("search_messages", {{"query", "more"}});
        }
        // Shows that the newest search is still remembered, so a failure for the first hit comes
        // from its age and not from all hits being lost.
        const MessageSummary newest = fake->hits.first();
        fake->bodies.insert(newest.id(), ParsedMessage());
        QVERIFY(std::holds_alternative<QJsonValue>(run("read_message", {{"id", newest.id()}})));

        const QString unknown = "No message with that id. Get ids from list_messages or search_messages.";
        // All four tools have to find the message in the same way. Permission is on, so the three
        // that change mail also get as far as the lookup.
        for (const char *tool : {"read_message", "mark_read", "star_message", "archive_message"}) {
            const MCPServer::ToolResult result = run(tool, {{"id", first.id()}});
            if (kept) {
                QVERIFY2(std::holds_alternative<QJsonValue>(result), tool);
            } else {
                QVERIFY2(std::holds_alternative<MCPServer::ToolError>(result), tool);
                QCOMPARE(std::get<MCPServer::ToolError>(result).errorDescription, unknown);
            }
        }
        // A forgotten id must fail before the store is touched, so no change may have been
        // recorded.
        if (!kept)
            QVERIFY(fake->changes.isEmpty());
    }

    // One search that finds more than are kept: the hits it shows stay readable.
    void oneSearchOverTheBound()
    {
        // A hundred hits more than can be kept. When a single search overflows the bound its tail
        // has to go, because the 60 hits shown are taken from the front.
        for (quint32 uid = 1; uid <= quint32(StoreTools::rememberedHits) + 100; ++uid)
            fake->hits.append(makeSummary(home, MailboxKind::archive, 100000 - uid, "bank@bills.test"));
        const QJsonArray shown = object("search_messages", {{"query", "everything"}}).value("messages").toArray();
        QCOMPARE(shown.size(), 60);
        for (const QJsonValue &message : shown) {
            const QString id = message.toObject().value("id").toString();
            fake->bodies.insert(id, ParsedMessage());
            QVERIFY2(std::holds_alternative<QJsonValue>(run("read_message", {{"id", id}})), qPrintable(id));
        }
        // With a body in place the read can fail only because the id is forgotten.
        fake->bodies.insert(fake->hits.last().id(), ParsedMessage());
        QVERIFY(std::holds_alternative<MCPServer::ToolError>(run("read_message", {{"id", fake->hits.last().id()}})));
    }

    void cutBody_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The limit counts characters as a reader sees them, not UTF-16 code units. The rows below
        // therefore use text in which one character takes one, two or four units.
        const int max = ToolArguments::maxBodyCharacters;
        const QString exact(max, QLatin1Char('a'));
        QTest::newRow("exactly the limit is whole") << exact << exact;
        // The note comes on top of the full limit, so a cut text is longer than the limit by the
        // length of the note.
        QTest::newRow("one over is cut") << exact + "b" << exact + ToolArguments::cutNote();
        // "e" with a combining acute accent is one character of two code units.
        const QString accented = QString("e\u0301").repeated(max);
        QTest::newRow("combining marks count once") << accented << accented;
        QTest::newRow("combining marks are not split")
            << accented + "x" << accented + ToolArguments::cutNote();
        // A flag is two regional indicators of two units each. With one flag too many, the cut has
        // to fall after 4 * max units; a cut in between would leave half a flag.
        const QString flags = QString("\U0001F1F5\U0001F1F1").repeated(max + 1); // four units each
        QTest::newRow("flags") << flags << flags.left(4 * max) + ToolArguments::cutNote();
        QTest::newRow("empty") << QString() << QString();
    }
    void cutBody()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ToolArguments::cutBody(text), expected);
    }

    void readMessage()
    {
        MessageSummary summary = makeSummary(work, MailboxKind::inbox, 5, "boss@work.test");
        // An empty name is treated like a missing one, so this recipient is shown by address and
        // the next one by name.
        summary.cc = {MailAddress{QStringLiteral(""), "cc@x.test"}, MailAddress{QStringLiteral("Carl"), "carl@x.test"}};
        summary.listUnsubscribe = QStringLiteral("<https://list.test/u>");
        MessageSummary plain = makeSummary(work, MailboxKind::inbox, 6, "boss@work.test");
        fake->listed = {summary, plain};

        ParsedMessage html;
        html.html = QStringLiteral("<p>Hello <b>there</b></p>");
        // The plain text holds nothing but white space, so the reader has to fall back to the HTML
        // part, whose tags are stripped.
        html.text = QStringLiteral(" \n ");
        ParsedMessage::Attachment shown{QUuid::createUuid(), "bill.pdf", "application/pdf", QByteArray(1234, 'x'), std::nullopt, false};
        // This picture is used inside the HTML and marked as inline, so it must not be listed as
        // an attachment. The file before it is listed with its size, 1234 bytes, and without its
        // content.
        ParsedMessage::Attachment inlined{QUuid::createUuid(), "logo.png", "image/png", QByteArray(10, 'x'), QStringLiteral("logo"), true};
        html.attachments = {shown, inlined};
        html.inlinedContentIDs = {QStringLiteral("logo")};
        fake->bodies.insert(summary.id(), html);
        fake->bodies.insert(plain.id(), ParsedMessage());

        const QJsonObject read = object("read_message", {{"id", summary.id()}});
        QCOMPARE(read.value("text").toString(), QStringLiteral("Hello there"));
        QCOMPARE(read.value("cc").toArray(), (QJsonArray{"cc@x.test", "Carl"}));
        QCOMPARE(read.value("attachments").toArray(),
                 (QJsonArray{QJsonObject{{"name", "bill.pdf"}, {"type", "application/pdf"}, {"bytes", 1234}}}));
        QCOMPARE(read.value("unsubscribe").toString(), QStringLiteral("<https://list.test/u>"));
        QCOMPARE(read.value("pile").toString(), QStringLiteral("important"));

        const QJsonObject empty = object("read_message", {{"id", plain.id()}});
        QCOMPARE(empty.value("text").toString(), QString());
        // toString() gives an empty string for a missing key too, so this check is needed to show
        // that "text" is present even when the body is empty.
        QVERIFY(empty.value("text").isString());
        QCOMPARE(empty.value("attachments").toArray(), QJsonArray());
        QCOMPARE(empty.value("cc").toArray(), QJsonArray());
        // The key appears only when the message carries an unsubscribe value, as the first message
        // does.
        QVERIFY(!empty.contains("unsubscribe"));

        // The message is still in the store's list, so the lookup succeeds and the failure comes
        // from fetching the body. That is why the error differs from the one for an unknown id.
        fake->bodies.remove(plain.id());
        QCOMPARE(error("read_message", {{"id", plain.id()}}), QStringLiteral("The message is no longer on the server."));
    }

    // The default is 15 minutes and the range 1 to 1440, a full day. Text and fractions take the
    // default, as they do for the limit of a listing.
    void signInCode_data()
    {
        QTest::addColumn<QJsonValue>("within");
        QTest::addColumn<int>("minutes");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 15;
        QTest::newRow("zero") << QJsonValue(0) << 1;
        QTest::newRow("5000") << QJsonValue(5000) << 1440;
        QTest::newRow("fractional") << QJsonValue(30.5) << 15;
        QTest::newRow("text") << QJsonValue("60") << 15;
        QTest::newRow("60") << QJsonValue(60) << 60;
    }
    void signInCode()
    {
        QFETCH(QJsonValue, within);
        QFETCH(int, minutes);
        QJsonObject arguments;
        if (!within.isUndefined())
            arguments.insert("within_minutes", within);
        // Finding no code is a normal answer and not an error. The note names the minutes really
        // used, so a request for 5000 is told about 1440.
        const QJsonObject none = object("get_sign_in_code", arguments);
        QCOMPARE(none, (QJsonObject{{"code", QJsonValue::Null},
                                    {"note", QStringLiteral("No sign-in code in the last %1 minutes.").arg(minutes)}}));
        // The store is asked once, with the value already brought into range.
        QCOMPARE(fake->codeMinutes, QList<int>{minutes});
    }

    void signInCodeFound()
    {
        MessageSummary coded = makeSummary(work, MailboxKind::inbox, 4, "no-reply@bank.test");
        // The code stays a string from end to end; as a number it would lose its leading zeros.
        coded.signInCode = QStringLiteral("00112233");
        coded.subject = " Your code ";
        fake->codeMessage = coded;
        QCOMPARE(object("get_sign_in_code"),
                 (QJsonObject{{"code", "00112233"}, {"from", "no-reply@bank.test"}, {"subject", "Your code"},
                              {"received", "2024-05-01T12:04:00Z"}, {"id", coded.id()}}));
    }

    void permissionGate_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonObject>("arguments");
        // None of these arguments names a message. While the setting is off the answer must still
        // be about permission, which shows that the gate comes before any look at the id.
        QTest::newRow("mark_read") << "mark_read" << QJsonObject{{"id", "x"}};
        QTest::newRow("star_message without id") << "star_message" << QJsonObject{};
        QTest::newRow("archive_message") << "archive_message" << QJsonObject{{"id", 3}};
    }
    void permissionGate()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonObject, arguments);
        fillInbox(1);
        QCOMPARE(error(tool, arguments),
                 QStringLiteral("Solvane only lets Claude read mail. To let it archive, star and mark mail, turn on "
                                "\"Let Claude archive, star and mark mail\" in Solvane's Settings."));
        // Turned on elsewhere: the next call passes the gate and reaches the lookup.
        fake->permission = true;
        QCOMPARE(error(tool, arguments),
                 QStringLiteral("No message with that id. Get ids from list_messages or search_messages."));
        // With a real id the same tool now works, which makes the one change counted at the end.
        // The call after the setting is turned off again must add nothing.
        arguments.insert("id", fake->listed.at(0).id());
        QVERIFY(std::holds_alternative<QJsonValue>(run(tool, arguments)));
        // The setting is read on each call, so turning it off takes effect at once, also for a
        // message that was changed a moment ago.
        fake->permission = false;
        QVERIFY(error(tool, arguments).startsWith("Solvane only lets Claude read mail."));
        QCOMPARE(fake->changes.size(), 1);
    }

    void markAndStar()
    {
        fake->permission = true;
        fillInbox(1); // uid 1: unread, not starred
        const QString id = fake->listed.at(0).id();
        QCOMPARE(object("mark_read", {{"id", id}}), (QJsonObject{{"ok", true}, {"id", id}, {"read", true}}));
        // "no" is text and not a Boolean, so it takes the default, which is true.
        QCOMPARE(object("mark_read", {{"id", id}, {"read", "no"}}).value("read").toBool(), true);
        QCOMPARE(object("mark_read", {{"id", id}, {"read", false}}).value("read").toBool(), false);
        // Each entry holds the uid and the new state. The second call changed nothing and was
        // still passed on, unlike with star_message below.
        QCOMPARE(fake->changes, (QStringList{"read 1 1", "read 1 1", "read 1 0"}));
        fake->changes.clear();

        QCOMPARE(object("star_message", {{"id", id}}), (QJsonObject{{"ok", true}, {"id", id}, {"starred", true}}));
        QCOMPARE(object("star_message", {{"id", id}, {"starred", true}}).value("starred").toBool(), true);
        QCOMPARE(object("star_message", {{"id", id}, {"starred", false}}).value("starred").toBool(), false);
        QCOMPARE(object("star_message", {{"id", id}, {"starred", false}}).value("starred").toBool(), false);
        // Only real changes reach the store.
        QCOMPARE(fake->changes, (QStringList{"star 1", "star 1"}));
    }

    // A hit known only from a search lives in none of the store's lists: the remembered copy
    // must follow each change, or the next call would answer "ok" while doing nothing.
    void searchHitFollowsChanges()
    {
        fake->permission = true;
        const MessageSummary old = makeSummary(home, MailboxKind::inbox, 50, "boss@work.test");
        fake->hits = {old};
        object("search_messages", {{"query", "old"}});

        object("star_message", {{"id", old.id()}, {"starred", true}});
        object("star_message", {{"id", old.id()}, {"starred", false}});
        object("star_message", {{"id", old.id()}, {"starred", false}});
        // If the remembered copy had stayed unstarred, the call to remove the star would have
        // looked like no change and there would be one entry.
        QCOMPARE(fake->changes, (QStringList{"star 50", "star 50"}));

        object("mark_read", {{"id", old.id()}});
        // read_message needs a body to answer at all; the unread state checked here comes from the
        // remembered summary.
        fake->bodies.insert(old.id(), ParsedMessage());
        QCOMPARE(object("read_message", {{"id", old.id()}}).value("unread").toBool(), false);
        object("mark_read", {{"id", old.id()}, {"read", false}});
        QCOMPARE(object("read_message", {{"id", old.id()}}).value("unread").toBool(), true);
    }

    void archive()
    {
        fake->permission = true;
        const MessageSummary inbox = makeSummary(work, MailboxKind::inbox, 1, "boss@work.test");
        const MessageSummary sent = makeSummary(work, MailboxKind::sent, 2, "ann@work.test");
        const MessageSummary archivedHit = makeSummary(home, MailboxKind::archive, 3, "boss@work.test");
        const MessageSummary noArchive = makeSummary(spare, MailboxKind::inbox, 4, "boss@work.test");
        fake->listed = {inbox, sent, noArchive};
        fake->hits = {archivedHit};
        fake->withoutArchive = {spare.id};
        // Makes the archived message known. Without this its id would fail the lookup, and the
        // check of its kind would not be reached.
        object("search_messages", {{"query", "x"}});

        QCOMPARE(error("archive_message", {{"id", sent.id()}}), QStringLiteral("Only Inbox messages can be archived."));
        QCOMPARE(error("archive_message", {{"id", archivedHit.id()}}), QStringLiteral("Only Inbox messages can be archived."));
        // This message is in the Inbox, so it passes the check of its kind and fails on the
        // account, which the fake lists as having no archive.
        QCOMPARE(error("archive_message", {{"id", noArchive.id()}}), QStringLiteral("This inbox has no archive folder."));
        QCOMPARE(object("archive_message", {{"id", inbox.id()}}),
                 (QJsonObject{{"ok", true}, {"id", inbox.id()}, {"archived", true}}));
        // The three refused calls left no trace; the one valid call is all the store saw.
        QCOMPARE(fake->changes, QStringList{"archive 1"});
    }

    // Through the real dispatcher: a tool's value goes out as pretty-printed text, and the
    // session ends only once the store's changes have settled.
    void throughTheServer()
    {
        fake->permission = true;
        fillInbox(1);
        const QString id = fake->listed.at(0).id();
        // Holds the store's settle open, so the test can look at the session between the end of
        // input and its finish.
        Gate settled;
        fake->settleGate = &settled;
        Wire wire;
        // The server takes over the tools and with them the fake store. The fake pointer stays
        // usable while the server exists, but the tools member is empty from here on.
        MCPServer server(wire.writeEnd(), std::move(tools));
        QSignalSpy finished(&server, &MCPServer::finished);
        server.handleLine(R"({"jsonrpc":"2.0","id":"a","method":"tools/call","params":{"name":"archive_message","arguments":{"id":")"
                          + id.toUtf8() + R"("}}})");
        // Input ends right after the request. The reply must already be on the wire while settling
        // is still held up.
        server.endOfInput();
        const QList<QJsonObject> replies = wire.takeReplies();
        QCOMPARE(replies.size(), 1);
        const QJsonObject result = replies.at(0).value("result").toObject();
        QCOMPARE(result.value("isError").toBool(), false);
        const QString text = result.value("content").toArray().at(0).toObject().value("text").toString();
        // Four spaces before the key show the indented form of the text; compact JSON would have
        // neither the line break nor the spaces.
        QVERIFY(text.contains("\n    \"archived\": true"));
        QCOMPARE(QJsonDocument::fromJson(text.toUtf8()).object().value("id").toString(), id);
        QCOMPARE(fake->settles.size(), 1);
        QCOMPARE(finished.size(), 0);
        settled.open();
        // finished arrives within open() itself, without a turn of the event loop, because opening
        // the gate resumes the waiting coroutine directly.
        QCOMPARE(finished.size(), 1);

        fake->accountList.clear();
        // A new fake store starts without accounts. The tool then answers with a plain sentence
        // instead of an empty list, and the request still gets a normal result.
        MCPServer empty(wire.writeEnd(), std::make_unique<StoreTools>(std::make_unique<FakeToolStore>()));
        empty.handleLine(R"({"id":2,"method":"tools/call","params":{"name":"list_inboxes"}})");
        QCOMPARE(wire.takeReplies().at(0).value("result").toObject().value("content").toArray().at(0)
                     .toObject().value("text").toString(),
                 QStringLiteral("No inboxes yet. Add one in the Solvane app first."));
    }

    void accountsAndSettle()
    {
        QVERIFY(tools->hasAccounts());
        // The account list is asked for on each call and not copied at the start, so removing the
        // accounts shows at once.
        fake->accountList.clear();
        QVERIFY(!tools->hasAccounts());
        QCoro::waitFor(tools->settle());
        // The tools give the store at most 60 s to finish its pending changes; the fake records
        // the limit it was handed.
        QCOMPARE(fake->settles, QList<std::chrono::milliseconds>{std::chrono::milliseconds(60s)});
    }
};

// Creates a QCoreApplication without a GUI, so the event loop that QCoro::waitFor runs exists and
// no display is needed.
QTEST_GUILESS_MAIN(TestStoreTools)
#include "tst_StoreTools.moc"
