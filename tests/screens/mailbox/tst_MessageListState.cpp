/*
 * Drives the state behind the message list pane and reads back its header, tabs, empty texts,
 * subscriptions card, rows and menu effects. Before each test, init() builds new preferences and a
 * new store with two accounts. A test then attaches a MessageListState to that store, or to an
 * AppModel over it, changes the store, the preferences or the inputs, and compares the getters.
 * The messages a pane lists come in through Inputs, while header counts and tabs come from the
 * store, so a test fills whichever side it checks.
 */
#include "screens/mailbox/MessageListState.h"

#include "model/Preferences.h"
#include "store/MailStore.h"

#include "ListFixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using namespace solvane::testing;

// The pane's state over a real store in demo mode (nothing on disk or the network), whose
// accounts and lists each test then sets itself.
class tst_MessageListState : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // The store is given a raw pointer to the preferences. Declared first, they are destroyed last
    // and outlive it.
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    Account ann, bob;
    const QDateTime now = QDateTime(QDate(2026, 3, 11), QTime(9, 5), Qt::UTC);

    // The uid also sets the age: uid 2 is dated two minutes before now, at 9:03, so higher uids
    // are older.
    MessageSummary inboxMessage(const Account &account, quint32 uid, const QString &from,
                                bool seen)
    {
        // The cast keeps the product signed. With a quint32, -60 * 1 would wrap to 4294967236
        // seconds and date the message far in the future.
        MessageSummary m = summary(uid, from, now.addSecs(-60 * int(uid)));
        m.accountID = account.id;
        m.isSeen = seen;
        return m;
    }

    // Replaces the snapshots of both accounts. An empty argument still stores an inbox list, which
    // the state tells apart from having no list at all; emptyStates() relies on that.
    void fill(const QList<MessageSummary> &annInbox, const QList<MessageSummary> &bobInbox)
    {
        MailStore::Snapshots snapshots;
        snapshots[ann.id].messages[MailboxKind::inbox] = annInbox;
        snapshots[bob.id].messages[MailboxKind::inbox] = bobInbox;
        store->setSnapshots(snapshots);
    }

    // Flattens the tabs to "name:mark" strings, such as "Promotions:dot", so one comparison covers
    // their order, names and marks.
    static QStringList tabLine(const MessageListState &state)
    {
        QStringList tabs;
        for (const QVariant &tab : state.tabs()) {
            const QVariantMap map = tab.toMap();
            tabs << map.value("name").toString() + ":" + map.value("countMark").toString();
        }
        return tabs;
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void headerAndTabsFollowTheStore();
    void tabsIgnoreTheQuery();
    void emptyStates();
    void subscriptionsCard();
    void rowsCarryAccountsWithSeveralInScope();
    void followsTheApplicationModel();
    void menuTogglesActOnTheRowsMessage();
};

void tst_MessageListState::initTestCase()
{
    QVERIFY(home.isValid());
    // Set before init() creates the first Preferences, so paths looked up through these variables
    // land in the temporary directory and not in the user's own.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
}

void tst_MessageListState::init()
{
    // The old store goes first, because the next line destroys the preferences it points to.
    store.reset();
    preferences = std::make_unique<Preferences>();
    preferences->setSmartInbox(true);
    preferences->setSenderRules({{"boss@work.example", MailCategory::important},
                                 {"@shop.example", MailCategory::promotions},
                                 {"friend@social.example", MailCategory::social}});
    store = std::make_unique<MailStore>(preferences.get(), true);
    ann = account("ann@example.org");
    bob = account("bob@example.net");
    store->setAccounts({ann, bob});
    fill({}, {});
}

// With the smart inbox on, the subtitle counts unread important mail over both accounts: uids 1
// and 4 make 2, while uid 2 is already read. Unread promotions earn a dot and no number, and
// Social has no tab because nothing is filed there.
void tst_MessageListState::headerAndTabsFollowTheStore()
{
    MessageListState state;
    state.setStore(store.get());
    // Attached after setStore(), so the spy records just what the changes below cause.
    QSignalSpy changed(&state, &MessageListState::changed);
    fill({inboxMessage(ann, 1, "boss@work.example", false),
          inboxMessage(ann, 2, "boss@work.example", true),
          inboxMessage(ann, 3, "deals@shop.example", false)},
         {inboxMessage(bob, 4, "boss@work.example", false)});
    QVERIFY(!changed.isEmpty());
    QCOMPARE(state.title(), QStringLiteral("Inbox"));
    QCOMPARE(state.subtitle(), QStringLiteral("2 important \u00B7 all 2 inboxes"));
    QCOMPARE(tabLine(state), QStringList({"Important:number", "Updates:none", "Promotions:dot"}));
    QCOMPARE(state.searchFieldTopPadding(), 10);

    // Without the smart inbox the categories no longer matter: uids 1, 3 and 4 are unread, which
    // gives 3. The tabs go, and the search field gets more space above it.
    preferences->setSmartInbox(false);
    QCOMPARE(state.subtitle(), QStringLiteral("3 unread \u00B7 all 2 inboxes"));
    QVERIFY(!state.showsTabs());
    QVERIFY(state.tabs().isEmpty());
    QCOMPARE(state.searchFieldTopPadding(), 16);

    MessageListState::Inputs account;
    account.page = Page::sent;
    account.scope = MailScope::account(bob.id);
    state.setInputs(account);
    QCOMPARE(state.subtitle(), QStringLiteral("Sent from bob@example.net"));
    // The scope still holds the id of the removed account. The subtitle must cope with that and
    // leaves the address empty.
    store->setAccounts({ann});
    QCOMPARE(state.subtitle(), QStringLiteral("Sent from "));
}

// The query matches nothing, yet Social keeps its tab because one inbox message is filed there.
// That message is read, so no tab has a mark.
void tst_MessageListState::tabsIgnoreTheQuery()
{
    MessageListState state;
    state.setStore(store.get());
    fill({inboxMessage(ann, 1, "friend@social.example", true)}, {});
    MessageListState::Inputs in;
    in.query = QStringLiteral("nothing like it");
    state.setInputs(in);
    QCOMPARE(tabLine(state),
             QStringList({"Important:none", "Updates:none", "Promotions:none", "Social:none"}));
    QVERIFY(state.showsClearButton());
    QVERIFY(!state.showsRows());
}

void tst_MessageListState::emptyStates()
{
    MessageListState state;
    state.setStore(store.get());
    // Drops even the empty inbox lists stored by init(), which the fetching case further down
    // needs.
    store->setSnapshots({});
    MessageListState::Inputs in;
    in.page = Page::starred;
    state.setInputs(in);
    QCOMPARE(state.emptyCase(), QStringLiteral("plain"));
    QCOMPARE(state.emptyTitle(), QStringLiteral("Nothing starred"));
    QCOMPARE(state.emptyIcon(), QStringLiteral("star"));

    // The first sync of the scope: no account has an inbox list yet.
    store->setSyncing({ann.id});
    QVERIFY(state.syncing());
    QCOMPARE(state.emptyCase(), QStringLiteral("fetching"));
    QCOMPARE(state.emptyTitle(), QStringLiteral("Fetching your mail\u2026"));
    // The account is still syncing, but both inbox lists now exist, so an empty page counts as a
    // real result and no longer as a first fetch.
    fill({}, {});
    QCOMPARE(state.emptyCase(), QStringLiteral("plain"));

    in.query = QStringLiteral("invoice");
    state.setInputs(in);
    QCOMPARE(state.emptyTitle(), QStringLiteral("Nothing matches \u201Cinvoice\u201D"));
    QCOMPARE(state.emptyDetail(), QString());
    // The detail stays blank until the store holds a server search for the query and scope on
    // screen. This one brings no results.
    store->setServerSearch(MailStore::ServerSearch{in.query, in.scope, {}, false});
    QCOMPARE(state.emptyDetail(),
             QStringLiteral("Not on this computer, and not on your mail servers."));
}

void tst_MessageListState::subscriptionsCard()
{
    MessageListState state;
    state.setStore(store.get());
    auto list = [&](quint32 uid, const QString &from, bool seen) {
        MessageSummary m = inboxMessage(ann, uid, from, seen);
        m.listUnsubscribe = QStringLiteral("<mailto:leave@shop.example>");
        return m;
    };
    // Two senders can be unsubscribed from. Neither message from deals has been read, so it is the
    // one rarely opened; the one from news has.
    fill({list(1, "deals@shop.example", false), list(2, "deals@shop.example", false),
          list(3, "news@shop.example", true)},
         {});
    MessageListState::Inputs in;
    in.tab = MailCategory::promotions;
    state.setInputs(in);
    QVERIFY(state.showsSubscriptionsEntry());
    QCOMPARE(state.subscriptionsCaption(), QStringLiteral("2 senders \u00B7 1 you rarely open"));

    // A finished unsubscribe takes its sender off the card, while one in progress still counts.
    // Once both are done the card disappears.
    store->setUnsubscribeState(QStringLiteral("deals@shop.example"), UnsubscribeState::done());
    store->setUnsubscribeState(QStringLiteral("news@shop.example"), UnsubscribeState::working());
    QCOMPARE(state.subscriptionsCaption(), QStringLiteral("1 senders"));
    store->setUnsubscribeState(QStringLiteral("news@shop.example"), UnsubscribeState::done());
    QVERIFY(!state.showsSubscriptionsEntry());

    in.tab = MailCategory::updates;
    state.setInputs(in);
    QVERIFY(!state.showsSubscriptionsEntry());
}

void tst_MessageListState::rowsCarryAccountsWithSeveralInScope()
{
    // The tags name the accounts as the store does and carry their services' marks.
    ann = account("ann@gmail.com", ann.id, Provider::ID::gmail);
    // The spaces around the nickname must not reach the tag, which is expected as "Work".
    bob.nickname = QStringLiteral("  Work  ");
    store->setAccounts({ann, bob});
    MessageListState state;
    state.setStore(store.get());
    // A fixed clock, locale and time zone keep "TODAY" and the times below the same on any
    // machine.
    state.setClock([this] { return now; }, ListCalendar(QStringLiteral("en_US"), "UTC"));
    MessageListState::Inputs in;
    in.visible = {inboxMessage(ann, 1, "boss@work.example", false),
                  inboxMessage(bob, 2, "boss@work.example", false)};
    in.selectedID = in.visible.at(1).id();
    state.setInputs(in);
    QVERIFY(state.showsRows());
    MessageRowsModel *rows = state.rows();
    QCOMPARE(rows->count(), 2);
    QCOMPARE(rows->index(1).data(MessageRowsModel::accountRole).toString(),
             bob.id.toString(QUuid::WithoutBraces));
    QCOMPARE(rows->index(1).data(MessageRowsModel::selectedRole).toBool(), true);
    QCOMPARE(rows->index(0).data(MessageRowsModel::sectionRole).toString(),
             QStringLiteral("TODAY"));
    QCOMPARE(rows->index(0).data(MessageRowsModel::accountLabelRole).toString(), QStringLiteral("Gmail"));
    QCOMPARE(rows->index(0).data(MessageRowsModel::accountProviderRole).toString(), QStringLiteral("gmail"));
    QCOMPARE(rows->index(1).data(MessageRowsModel::accountLabelRole).toString(), QStringLiteral("Work"));
    QCOMPARE(rows->index(1).data(MessageRowsModel::accountProviderRole).toString(), QStringLiteral("other"));
    // Uid 2 is dated 9:03, and the locale puts a narrow no-break space before AM. The account's
    // tag comes last.
    QCOMPARE(rows->index(1).data(MessageRowsModel::accessibleNameRole).toString(),
             QStringLiteral("boss@work.example, Subject 2, 9:03\u202FAM, Work"));

    // The second row still shows a message of the other account, but the tags go blank: the scope
    // decides, not the accounts found among the rows.
    in.scope = MailScope::account(ann.id);
    state.setInputs(in);
    QCOMPARE(rows->index(1).data(MessageRowsModel::accountRole).toString(), QString());
    QCOMPARE(rows->index(1).data(MessageRowsModel::accountLabelRole).toString(), QString());
    QCOMPARE(rows->index(1).data(MessageRowsModel::accountProviderRole).toString(), QString());
    QCOMPARE(rows->index(1).data(MessageRowsModel::accessibleNameRole).toString(),
             QStringLiteral("boss@work.example, Subject 2, 9:03\u202FAM"));
}

// Section, tab and query flow from the model into the state, and clearQuery() and chooseTab()
// write back to the model.
void tst_MessageListState::followsTheApplicationModel()
{
    AppModel model(store.get(), preferences.get());
    MessageListState state;
    state.setModel(&model);
    QCOMPARE(state.title(), QStringLiteral("Inbox"));
    model.setSection(Page::spam);
    QCOMPARE(state.title(), QStringLiteral("Spam"));
    QCOMPARE(state.subtitle(), QStringLiteral("Nothing caught \u00B7 all 2 inboxes"));
    model.setSection(Page::inbox);
    model.setInboxTab(MailCategory::social);
    QCOMPARE(state.emptyTitle(), QStringLiteral("Nothing in Social"));
    // The inbox is empty, so Social is listed here just because it is the selected tab.
    QCOMPARE(state.tabs().last().toMap().value("isSelected").toBool(), true);
    // Two spaces count as a query: they bring up the clear button and are quoted untrimmed.
    model.setQuery(QStringLiteral("  "));
    QVERIFY(state.showsClearButton());
    QCOMPARE(state.emptyTitle(), QStringLiteral("Nothing matches \u201C  \u201D"));
    state.clearQuery();
    QCOMPARE(model.query(), QString());
    state.chooseTab(QStringLiteral("promotions"));
    QCOMPARE(model.inboxTab(), MailCategory::promotions);
}

void tst_MessageListState::menuTogglesActOnTheRowsMessage()
{
    // The message is needed twice: in the store, where the toggles take effect, and in Inputs,
    // where it becomes row 0.
    const MessageSummary unread = inboxMessage(ann, 1, "boss@work.example", false);
    fill({unread}, {});
    MessageListState state;
    state.setStore(store.get());
    MessageListState::Inputs in;
    in.visible = {unread};
    state.setInputs(in);
    // Reads the store anew on each call, since the local message is a copy that the toggles do not
    // touch.
    auto stored = [&] { return store->messages(MailboxKind::inbox, MailScope::everything()).first(); };
    state.runMenuCommand(0, QStringLiteral("toggleRead"), QString(), QString());
    QCOMPARE(stored().isSeen, true);
    state.runMenuCommand(0, QStringLiteral("toggleStar"), QString(), QString());
    QCOMPARE(stored().isFlagged, true);
    // Unknown commands and rows do nothing.
    state.runMenuCommand(0, QStringLiteral("explode"), QString(), QString());
    state.runMenuCommand(5, QStringLiteral("toggleRead"), QString(), QString());
    // Had either call above toggled the message, it would be unread again.
    QCOMPARE(stored().isSeen, true);
}

// Runs on a QCoreApplication, so no display is needed. The .moc include has to follow because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_MessageListState)
#include "tst_MessageListState.moc"
