// Which messages each page lists, the local search, the server-search section below it, moving
// the selection, and revealing a message from outside.
#include "ModelFixture.h"

#include "model/SmartInbox.h"

using namespace solvane;
using namespace solvane::test;

// Fills a store with a small set of mail in two accounts, then puts the model in some state and
// compares what it lists, selects or opens. Messages are named by subject throughout: message and
// serverResult build them, fill stores them, and key turns a subject back into the message's id.
// init repeats the whole setup before each test and data row, so no test sees another's changes.
// Mail found only by a server search is never put into a mailbox; it reaches the model through
// setServerSearch and is listed after the local matches.
class TestAppModelNavigation : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    Account gmail = makeAccount(QStringLiteral("anna@gmail.com"), Provider::ID::gmail);
    Account icloud = makeAccount(QStringLiteral("anna@icloud.com"), Provider::ID::icloud,
                                 QStringLiteral("Home"));
    std::unique_ptr<ModelFixture> f;

    // Subjects must stay unique among the stored messages, because key returns the first one that
    // matches.
    MessageSummary message(const Account &account, MailboxKind kind, quint32 uid, int minutes,
                           const QString &subject)
    {
        MessageSummary m = makeSummary(account, kind, uid, minutes);
        m.subject = subject;
        return m;
    }

    // Inbox newest first: "Crème brûlée recipe" (gmail), "Invoice" (icloud, promotions by
    // rule), "Team lunch" (gmail, from Zoë); sent, junk and a flagged archive message.
    void fill()
    {
        // Of the three inbox messages this has the largest minutes value, 30 against 20 and 10,
        // which makes it the newest and the first row.
        MessageSummary recipe = message(gmail, MailboxKind::inbox, 1, 30, QStringLiteral("Crème brûlée recipe"));
        // serverOnlyResults and messageIDOfVisibleMessageHidesItsCopies give a server result this
        // same Message-ID to stand for a copy of this mail.
        recipe.messageID = QStringLiteral("recipe@x");
        MessageSummary invoice = message(icloud, MailboxKind::inbox, 2, 20, QStringLiteral("Invoice"));
        invoice.from = address(QStringLiteral("Shop"), QStringLiteral("shop@deals.example"));
        // The capitals let the "order has" row show that snippets are matched without regard to
        // case.
        invoice.snippet = QStringLiteral("Your ORDER has shipped");
        MessageSummary lunch = message(gmail, MailboxKind::inbox, 3, 10, QStringLiteral("Team lunch"));
        // The accents are needed by the "angstrom" row, which must find this sender from plain
        // letters.
        lunch.from = address(QStringLiteral("Zoë Ångström"), QStringLiteral("zoe@work.example"));
        lunch.to = {address(QStringLiteral("Anna"), QStringLiteral("anna@gmail.com")),
                    address(QString(), QStringLiteral("bob@work.example"))};
        // Carol appears nowhere but in cc, so a search for her name shows whether cc is searched.
        lunch.cc = {address(QStringLiteral("Carol"), QStringLiteral("carol@work.example"))};
        lunch.isFlagged = true;
        f->put(gmail, MailboxKind::inbox, {recipe, lunch});
        f->put(icloud, MailboxKind::inbox, {invoice});
        f->put(gmail, MailboxKind::sent, {message(gmail, MailboxKind::sent, 4, 5, QStringLiteral("Re: Team lunch"))});
        f->put(gmail, MailboxKind::junk, {message(gmail, MailboxKind::junk, 5, 40, QStringLiteral("You won"))});
        MessageSummary archived = message(gmail, MailboxKind::archive, 6, 50, QStringLiteral("Old trip"));
        // Flagged but outside inbox and sent, so the starred page must leave it out.
        archived.isFlagged = true;
        f->put(gmail, MailboxKind::archive, {archived});
    }

    // Walks the mailboxes of every account and gives an empty string when no subject matches.
    // Server results are not among them, so tests take the id of such a message from the message
    // itself.
    QString key(const QString &subject) const
    {
        for (const auto &snapshot : f->store->snapshots())
            for (const auto &list : snapshot.messages)
                for (const MessageSummary &m : list)
                    if (m.subject == subject)
                        return m.id();
        return {};
    }

    // All results get the time 0, and the tests expect them in the order in which they were handed
    // over. Without a messageID argument the result has none and cannot be matched to a listed
    // message that way.
    MessageSummary serverResult(const Account &account, MailboxKind kind, quint32 uid,
                                const QString &subject, std::optional<QString> messageID = std::nullopt)
    {
        MessageSummary m = message(account, kind, uid, 0, subject);
        m.folder = QStringLiteral("Search ") + rawValue(kind);
        m.messageID = std::move(messageID);
        return m;
    }

private Q_SLOTS:
    void initTestCase() { usePrivateHome(home); }
    void init()
    {
        f = std::make_unique<ModelFixture>();
        f->preferences->setSmartInbox(true);
        // This rule alone puts "Invoice" on the promotions tab; the other two inbox messages have
        // no rule and land on important.
        f->preferences->setSenderRules({{QStringLiteral("shop@deals.example"), MailCategory::promotions}});
        f->store->setAccounts({gmail, icloud});
        fill();
        // Comes last, when preferences, accounts and mail are all in place.
        f->relaunch();
    }

    void visibleMessages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("smartInbox");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("scope"); // 0 all, 1 gmail, 2 iCloud provider
        QTest::addColumn<QString>("query");
        // Compared as an ordered list, so a row checks the sorting as well as the filter.
        QTest::addColumn<QStringList>("subjects");
        const QStringList all{"Crème brûlée recipe", "Invoice", "Team lunch"};
        QTest::newRow("inbox, important tab") << "inbox" << true << "important" << 0 << ""
                                              << QStringList{"Crème brûlée recipe", "Team lunch"};
        QTest::newRow("inbox, promotions tab") << "inbox" << true << "promotions" << 0 << ""
                                               << QStringList{"Invoice"};
        // The promotions tab is still chosen here, but it has no say once the smart inbox is off.
        QTest::newRow("smart inbox off") << "inbox" << false << "promotions" << 0 << "" << all;
        // The social tab is empty, so any hit shows that a search looks past the tab. The recipe's
        // subject has no "o"; it is found through one of its other searched fields.
        QTest::newRow("search ignores the tab") << "inbox" << true << "social" << 0 << "o" << all;
        // A query of nothing but white space counts as no query, so the tab keeps filtering and
        // "Invoice" stays hidden.
        QTest::newRow("spaces filter nothing") << "inbox" << true << "important" << 0 << "  \t"
                                               << QStringList{"Crème brûlée recipe", "Team lunch"};
        QTest::newRow("diacritics and case ignored") << "inbox" << true << "important" << 0 << "CREME BRULEE"
                                                     << QStringList{"Crème brûlée recipe"};
        QTest::newRow("plain letters find accented names") << "inbox" << false << "important" << 0 << "angstrom"
                                                           << QStringList{"Team lunch"};
        QTest::newRow("sender address") << "inbox" << false << "important" << 0 << "deals.EXAMPLE"
                                        << QStringList{"Invoice"};
        // The words belong to two different recipients, so they are matched separately and not as
        // one phrase. Bob has no display name and can be found only by his address.
        QTest::newRow("recipient by name or address") << "inbox" << false << "important" << 0 << "anna bob"
                                                      << QStringList{"Team lunch"};
        QTest::newRow("cc is not searched") << "inbox" << false << "important" << 0 << "carol"
                                            << QStringList{};
        QTest::newRow("snippet") << "inbox" << false << "important" << 0 << "order has"
                                 << QStringList{"Invoice"};
        QTest::newRow("one account") << "inbox" << false << "important" << 1 << ""
                                     << QStringList{"Crème brûlée recipe", "Team lunch"};
        QTest::newRow("one provider") << "inbox" << false << "important" << 2 << "" << QStringList{"Invoice"};
        // "Old trip" is flagged too but archived, and the sent message is not flagged, which
        // leaves one row.
        QTest::newRow("starred: flagged inbox and sent only") << "starred" << true << "important" << 0 << ""
                                                              << QStringList{"Team lunch"};
        QTest::newRow("sent") << "sent" << true << "important" << 0 << "" << QStringList{"Re: Team lunch"};
        QTest::newRow("spam") << "spam" << true << "important" << 0 << "" << QStringList{"You won"};
        QTest::newRow("settings") << "settings" << true << "important" << 0 << "" << QStringList{};
    }
    void visibleMessages()
    {
        QFETCH(QString, page);
        QFETCH(bool, smartInbox);
        QFETCH(QString, tab);
        QFETCH(int, scope);
        QFETCH(QString, query);
        QFETCH(QStringList, subjects);
        f->preferences->setSmartInbox(smartInbox);
        f->model->setSectionName(page);
        f->model->setInboxTabName(tab);
        if (scope == 1)
            f->model->setScope(MailScope::account(gmail.id));
        else if (scope == 2)
            f->model->setScope(MailScope::provider(Provider::ID::icloud));
        // The tab and scope set above stay in force; the rows show that a real search overrides
        // the tab.
        f->model->setQuery(query);
        QCOMPARE(f->subjects(f->model->visibleMessages()), subjects);
        // The list the views bind to shows the same rows.
        QCOMPARE(f->model->visibleList()->count(), subjects.size());
    }

    // "typed" is the text in the search field and "searchedFor" the text the server search was
    // recorded with. Results count only while the two agree after the typed text is trimmed.
    void serverOnlyResults_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("searchedFor");
        QTest::addColumn<QStringList>("subjects");
        const QStringList inboxKinds{"Found in archive", "Found in trash", "Copy of the recipe", "Found in inbox"};
        QTest::newRow("inbox: inbox, archive, trash; no duplicates") << "inbox" << "lunch" << "lunch" << inboxKinds;
        QTest::newRow("surrounding spaces still match") << "inbox" << " lunch\t" << "lunch" << inboxKinds;
        // The local search ignores case, but this comparison does not: "Lunch" must not show
        // results fetched for "lunch".
        QTest::newRow("other letter case does not") << "inbox" << "Lunch" << "lunch" << QStringList{};
        QTest::newRow("earlier text") << "inbox" << "lunc" << "lunch" << QStringList{};
        // Even beside a search recorded for the empty text.
        QTest::newRow("spaces only: none") << "inbox" << "  \t" << "" << QStringList{};
        // "Team lunch" is flagged as well, but it is already listed on the starred page, so only
        // the trash result is left.
        QTest::newRow("starred: flagged only") << "starred" << "lunch" << "lunch" << QStringList{"Found in trash"};
        QTest::newRow("sent") << "sent" << "lunch" << "lunch" << QStringList{"Found in sent"};
        QTest::newRow("spam never") << "spam" << "lunch" << "lunch" << QStringList{};
    }
    void serverOnlyResults()
    {
        QFETCH(QString, page);
        QFETCH(QString, typed);
        QFETCH(QString, searchedFor);
        QFETCH(QStringList, subjects);
        f->model->setSectionName(page);
        f->model->setQuery(typed);
        MessageSummary trash = serverResult(gmail, MailboxKind::trash, 71, QStringLiteral("Found in trash"));
        // The one new result with a flag, which makes it the only one the starred page may add.
        trash.isFlagged = true;
        // One entry for each reason to keep or drop a result. "Team lunch" is the stored message
        // itself and already matches "lunch" locally, so it is dropped. The recipe copy stays,
        // because the recipe does not match "lunch" and a copy is hidden only by an original that
        // is listed.
        const QList<MessageSummary> results{
            serverResult(gmail, MailboxKind::archive, 70, QStringLiteral("Found in archive")),
            trash,
            serverResult(gmail, MailboxKind::sent, 72, QStringLiteral("Found in sent")),
            serverResult(gmail, MailboxKind::junk, 73, QStringLiteral("Found in junk")),
            // The visible "Team lunch" itself, and a copy of the recipe by Message-ID.
            f->store->message(key(QStringLiteral("Team lunch"))).value(),
            serverResult(icloud, MailboxKind::archive, 74, QStringLiteral("Copy of the recipe"),
                         QStringLiteral("recipe@x")),
            serverResult(gmail, MailboxKind::inbox, 75, QStringLiteral("Found in inbox")),
        };
        // The last field says whether the search is still running; the next test passes true and
        // sees isSearchingServer turn true.
        f->store->setServerSearch(MailStore::ServerSearch{searchedFor, MailScope::everything(), results, false});
        QCOMPARE(f->subjects(f->model->serverOnlyResults()), subjects);
    }

    // Here the query lists the recipe itself, so result 74 with the same Message-ID disappears
    // although it lies in another account and mailbox. Result 75 has no Message-ID and stays.
    void messageIDOfVisibleMessageHidesItsCopies()
    {
        f->model->setQuery(QStringLiteral("recipe"));
        f->store->setServerSearch(MailStore::ServerSearch{
            QStringLiteral("recipe"), MailScope::everything(),
            {serverResult(icloud, MailboxKind::archive, 74, QStringLiteral("Crème brûlée recipe"),
                          QStringLiteral("recipe@x")),
             serverResult(icloud, MailboxKind::archive, 75, QStringLiteral("Other recipe"))},
            true});
        QCOMPARE(f->subjects(f->model->serverOnlyResults()), QStringList{"Other recipe"});
        QVERIFY(f->model->isSearchingServer());
        // A search belongs to the scope it was made for. It was recorded for everything, so with
        // the scope on gmail the model reports neither results nor a running search.
        f->model->setScope(MailScope::account(gmail.id));
        QVERIFY(!f->model->isSearchingServer());
        QVERIFY(f->model->serverOnlyResults().isEmpty());
    }

    // An empty "selected" means that nothing is selected at the start. The rows run over three
    // messages in this order: "Crème brûlée recipe", "Team lunch" and the server result "Found
    // later".
    void moveSelection_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing, next: first") << "" << 1 << "Crème brûlée recipe";
        // With no selection a step back starts from the end, and the end is the last server
        // result, not the last local message.
        QTest::newRow("nothing, previous: last") << "" << -1 << "Found later";
        QTest::newRow("last, next: stays") << "Found later" << 1 << "Found later";
        QTest::newRow("first, previous: stays") << "Crème brûlée recipe" << -1 << "Crème brûlée recipe";
        QTest::newRow("into the server results") << "Team lunch" << 1 << "Found later";
        // From position 0 a step of 10 would lead to 10, which is cut to the last position, 2.
        QTest::newRow("big steps clamp") << "Crème brûlée recipe" << 10 << "Found later";
    }
    void moveSelection()
    {
        QFETCH(QString, selected);
        QFETCH(int, step);
        QFETCH(QString, expected);
        f->model->setQuery(QStringLiteral("e")); // the two gmail inbox messages and the invoice
        // Takes the invoice out of the list again, leaving two local messages.
        f->model->setScope(MailScope::account(gmail.id));
        const MessageSummary later = serverResult(gmail, MailboxKind::archive, 80, QStringLiteral("Found later"));
        // Text and scope must both equal the model's own, or "Found later" would not be part of
        // the list.
        f->store->setServerSearch(MailStore::ServerSearch{QStringLiteral("e"), MailScope::account(gmail.id), {later}, false});
        // "Found later" is in no mailbox and key would return an empty string for it, so its id is
        // used directly.
        f->model->setSelectedKey(selected.isEmpty() ? QString() : selected == later.subject ? later.id() : key(selected));
        f->model->moveSelection(step);
        const QString expectedKey = expected == later.subject ? later.id() : key(expected);
        QCOMPARE(f->model->selectedKey(), expectedKey);
    }

    // The settings page lists nothing. The selected key need not belong to a message, and a step
    // must neither clear nor replace it.
    void moveSelectionOnAnEmptyListDoesNothing()
    {
        f->model->setSection(Page::settings);
        f->model->setSelectedKey(QStringLiteral("kept"));
        f->model->moveSelection(1);
        QCOMPARE(f->model->selectedKey(), QStringLiteral("kept"));
    }

    // An empty "expected" means no neighbour. Between the recipe and "Team lunch" lies the invoice
    // by date, but it is on the promotions tab, so the next listed message is "Team lunch".
    void neighbor_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("of");
        QTest::addColumn<QString>("expected");
        QTest::newRow("middle: the next") << "inbox" << "Crème brûlée recipe" << "Team lunch";
        QTest::newRow("last: the one before") << "inbox" << "Team lunch" << "Crème brûlée recipe";
        QTest::newRow("only message: none") << "spam" << "You won" << "";
        // This message exists, but in junk, so it has no place in the inbox list to count from.
        QTest::newRow("not listed: none") << "inbox" << "You won" << "";
    }
    void neighbor()
    {
        QFETCH(QString, page);
        QFETCH(QString, of);
        QFETCH(QString, expected);
        f->model->setSectionName(page);
        // The message is passed in and nothing is selected beforehand, so the answer comes from
        // the list and not from the selection. Each row names a stored message, which the
        // dereference relies on.
        const auto found = f->model->neighbor(*f->store->message(key(of)));
        QCOMPARE(found ? found->subject : QString(), expected);
    }

    // From a search on the inbox of iCloud with a draft and the add-account page open.
    void openMessage_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("scopeKind");
        QTest::newRow("junk: spam page") << "You won" << "spam" << "all";
        // The inbox page does not list archived mail, yet the message is still selected there.
        QTest::newRow("archived: inbox page, listed or not") << "Old trip" << "inbox" << "all";
        // The message is in gmail while the scope is iCloud, so the scope has to widen; the
        // invoice in the next row is inside the scope and leaves it alone.
        QTest::newRow("inbox of another account: all inboxes, its tab") << "Team lunch" << "inbox" << "all";
        QTest::newRow("inbox in scope: scope kept, its tab") << "Invoice" << "inbox" << "provider";
        QTest::newRow("sent") << "Re: Team lunch" << "sent" << "all";
    }
    void openMessage()
    {
        QFETCH(QString, subject);
        QFETCH(QString, page);
        QFETCH(QString, scopeKind);
        // Each starting value differs from what the rows expect afterwards, so a step that
        // openMessage left out would show: no row ends on starred, and neither inbox message
        // belongs to social.
        f->model->setSection(Page::starred);
        f->model->setScope(MailScope::provider(Provider::ID::icloud));
        f->model->setInboxTab(MailCategory::social);
        f->model->setQuery(QStringLiteral("something"));
        f->model->setAddingAccount(true);
        f->model->newMessage();
        // Makes sure that a draft really is open, as the check after openMessage would otherwise
        // prove nothing.
        QVERIFY(f->model->composing());
        f->model->openMessage(key(subject));
        QVERIFY(!f->model->composing());
        QVERIFY(!f->model->addingAccount());
        QCOMPARE(f->model->query(), QString());
        QCOMPARE(f->model->sectionName(), page);
        QCOMPARE(f->model->scopeKind(), scopeKind);
        const MessageSummary opened = *f->store->message(key(subject));
        // Only an inbox message moves the tab, to its own pile.
        QCOMPARE(f->model->inboxTab(), opened.kind == MailboxKind::inbox
                                           ? categorize(opened, f->preferences->senderRules())
                                           : MailCategory::social);
        QCOMPARE(f->model->selectedKey(), key(subject));
    }

    // Such a message exists only in the results of the current search, and those count only while
    // the query matches. Clearing the query, as openMessage does for stored mail, would take the
    // opened message away.
    void openMessageFoundOnlyByTheServerKeepsTheSearch()
    {
        f->model->setQuery(QStringLiteral("older"));
        const MessageSummary older = serverResult(gmail, MailboxKind::archive, 90, QStringLiteral("Older mail"));
        f->store->setServerSearch(MailStore::ServerSearch{QStringLiteral("older"), MailScope::everything(), {older}, false});
        f->model->openMessage(older.id());
        QCOMPARE(f->model->query(), QStringLiteral("older"));
        QVERIFY(f->store->serverSearch().has_value());
        QCOMPARE(f->model->selectedKey(), older.id());
        QVERIFY(f->store->message(older.id()).has_value()); // the reader still finds it
    }

    // The key must be looked up before anything is changed: with no match, even the open draft has
    // to survive.
    void openUnknownMessageChangesNothing()
    {
        f->model->setQuery(QStringLiteral("kept"));
        f->model->newMessage();
        f->model->openMessage(QStringLiteral("no|such|1|1"));
        QCOMPARE(f->model->query(), QStringLiteral("kept"));
        QVERIFY(f->model->composing());
    }

    // A fresh model is on the inbox, so the first row asks for the page that is already shown.
    void showPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same page keeps selection and text") << "inbox" << true;
        QTest::newRow("another page clears both") << "starred" << false;
    }
    void showPage()
    {
        QFETCH(QString, page);
        QFETCH(bool, kept);
        f->model->setQuery(QStringLiteral("lunch"));
        f->model->setSelectedKey(key(QStringLiteral("Team lunch")));
        // Asking for a page closes the add-account page in both rows, even when the page itself
        // does not change.
        f->model->setAddingAccount(true);
        f->model->showPage(page);
        QCOMPARE(f->model->sectionName(), page);
        QVERIFY(!f->model->addingAccount());
        QCOMPARE(f->model->query().isEmpty(), !kept);
        QCOMPARE(f->model->selectedID().has_value(), kept);
    }

    // Unlike setScope, selectScope works as a toggle: picking the account that is already the
    // scope returns to all inboxes.
    void selectScope_data()
    {
        QTest::addColumn<QString>("startPage");
        QTest::addColumn<int>("start"); // 0 all, 1 gmail
        QTest::addColumn<int>("picked");
        QTest::addColumn<QString>("scopeKind");
        QTest::addColumn<QString>("page");
        QTest::newRow("pick an account") << "inbox" << 0 << 1 << "account" << "inbox";
        QTest::newRow("pick it again: all inboxes") << "inbox" << 1 << 1 << "all" << "inbox";
        QTest::newRow("all while all") << "inbox" << 0 << 0 << "all" << "inbox";
        // Settings has no message list to narrow, so the pick leads to the inbox, while the sent
        // page can apply the scope where it is.
        QTest::newRow("from settings to the inbox") << "settings" << 0 << 1 << "account" << "inbox";
        QTest::newRow("sent page stays") << "sent" << 0 << 1 << "account" << "sent";
    }
    void selectScope()
    {
        QFETCH(QString, startPage);
        QFETCH(int, start);
        QFETCH(int, picked);
        QFETCH(QString, scopeKind);
        QFETCH(QString, page);
        f->model->setSectionName(startPage);
        if (start == 1)
            f->model->setScope(MailScope::account(gmail.id));
        // The text must survive every row, including the one that moves from settings to the
        // inbox, whereas showPage clears it on a change of page.
        f->model->setQuery(QStringLiteral("text stays"));
        f->model->selectScope(picked == 1 ? MailScope::account(gmail.id) : MailScope::everything());
        QCOMPARE(f->model->scopeKind(), scopeKind);
        QCOMPARE(f->model->sectionName(), page);
        QCOMPARE(f->model->query(), QStringLiteral("text stays"));
    }

    void scopeTitle()
    {
        QCOMPARE(f->model->scopeTitle(), QStringLiteral("All inboxes"));
        f->model->setScope(MailScope::account(icloud.id));
        QCOMPARE(f->model->scopeTitle(), f->store->displayName(icloud));
        f->model->setScope(MailScope::provider(Provider::ID::gmail));
        QCOMPARE(f->model->scopeTitle(), Provider::preset(Provider::ID::gmail).name);
        f->model->setScope(MailScope::account(icloud.id));
        // Removes the account while it is still the scope. The title can no longer be taken from
        // an account and falls back to plain "Inbox".
        f->store->setAccounts({gmail});
        QCOMPARE(f->model->scopeTitle(), QStringLiteral("Inbox"));
    }
};

QTEST_GUILESS_MAIN(TestAppModelNavigation)
#include "tst_AppModelNavigation.moc"
