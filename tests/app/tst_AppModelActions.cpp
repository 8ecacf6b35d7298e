// Message actions (successor and toast of each), the sign-in code on the clipboard, filing a
// sender, the toast timers, and replies whose original loads late.
#include "ModelFixture.h"

#include "app/SiblingHandOff.h"
#include "model/MailCache.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

using namespace solvane;
using namespace solvane::test;
using namespace std::chrono_literals;

// Keeps every thread of the global pool busy until released, so work queued there (the
// parse of a message body) waits; a parse that finished at once would let the reply open
// before the test could act.
class PoolHold
{
    // Each queued job holds its own copy of the pointer, so the semaphore lives until the last job
    // is done with it, even if the PoolHold is gone by then.
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    // The number of jobs that block and of permits still owed to them. With 8 pool threads, 8 jobs
    // each wait for one permit and release hands out 8.
    int threads = QThreadPool::globalInstance()->maxThreadCount();

public:
    // The semaphore starts with no permits, so each job blocks its thread at once. Work started
    // afterwards stays in the pool's queue, which is why a PoolHold must be made before the call
    // whose work it should delay.
    PoolHold()
    {
        for (int i = 0; i < threads; ++i)
            QThreadPool::globalInstance()->start([gate = gate] { gate->acquire(); });
    }
    // Frees the pool also when a failed check leaves the test early; otherwise the blocked threads
    // would stall later tests.
    ~PoolHold() { release(); }
    void release()
    {
        gate->release(threads);
        // Makes a second call release zero permits, so an explicit release followed by the
        // destructor does no harm.
        threads = 0;
    }
};

// Tests of the model's actions against a store filled by hand. The private home lasts for the
// whole run, while the fixture with its store, preferences, clock and model is made anew before
// each test and each data row.
class TestAppModelActions : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    Account gmail = makeAccount(QStringLiteral("anna@gmail.com"), Provider::ID::gmail);
    std::unique_ptr<ModelFixture> f;

    // Looks the key up in the store at the time of the call, so an index means a different message
    // once one has been removed. With fill's inbox, index 0 is uid 3.
    QString inboxKey(int index) const
    {
        return f->store->messages(MailboxKind::inbox, MailScope::everything()).at(index).id();
    }

    // Inbox of three (uids 3, 2, 1 newest first), one junk message, one sent message.
    void fill(std::optional<FolderMap> folders)
    {
        QList<MessageSummary> inbox;
        for (quint32 uid = 1; uid <= 3; ++uid)
            inbox.append(makeSummary(gmail, MailboxKind::inbox, uid, int(uid)));
        // The three mailboxes get the same folder map, so whether an action finds its target
        // folder does not depend on the page it starts from.
        f->put(gmail, MailboxKind::inbox, inbox, folders);
        f->put(gmail, MailboxKind::junk, {makeSummary(gmail, MailboxKind::junk, 9, 0)}, folders);
        f->put(gmail, MailboxKind::sent, {makeSummary(gmail, MailboxKind::sent, 8, 0)}, folders);
    }

private Q_SLOTS:
    // Qt Test runs this before the first init, so no fixture is built while the real home is still
    // in effect.
    void initTestCase() { usePrivateHome(home); }
    void init()
    {
        // The new fixture is complete before the assignment destroys the previous one, so for a
        // moment both exist.
        f = std::make_unique<ModelFixture>();
        // Without the smart inbox the page is one list, not split by category, so the successor
        // depends on order alone. setSenderCategory sets its own value.
        f->preferences->setSmartInbox(false);
        f->store->setAccounts({gmail});
    }
    void cleanup() { clearCache(); }

    // The rows cover the three outcomes for the selection: it moves to a neighbour, becomes empty,
    // or stays because the action was refused or does not apply.
    void actionsMoveTheSelection_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("selected"); // index in the inbox; -1 the junk message, -2 the sent one
        QTest::addColumn<bool>("withFolders");
        QTest::addColumn<int>("successor"); // index in the inbox, -3 none, -4 unchanged
        QTest::addColumn<QString>("toast");
        QTest::newRow("archive: the next") << "archive" << "inbox" << 0 << true << 1 << "Archived";
        // Index 2 is the end of the list of three, so there is no next message and the selection
        // steps back to index 1.
        QTest::newRow("archive the last: the one before") << "archive" << "inbox" << 2 << true << 1 << "Archived";
        QTest::newRow("archive without a folder") << "archive" << "inbox" << 1 << false << -4
                                                   << "This account has no archive folder";
        QTest::newRow("trash") << "trash" << "inbox" << 1 << true << 2 << "Moved to Trash";
        // Unlike archive and spam, trash goes ahead without its folder: the selection moves on to
        // index 2, but no toast claims a move to Trash.
        QTest::newRow("trash without a Trash folder: no false confirmation")
            << "trash" << "inbox" << 1 << false << 2 << "";
        QTest::newRow("spam") << "markSpam" << "inbox" << 0 << true << 1 << "Moved to Spam";
        QTest::newRow("spam without a folder") << "markSpam" << "inbox" << 0 << false << -4
                                               << "This account has no spam folder";
        QTest::newRow("spam on a sent message: nothing") << "markSpam" << "sent" << -2 << true << -4 << "";
        QTest::newRow("not spam: the only message") << "markNotSpam" << "spam" << -1 << true << -3
                                                    << "Moved to Inbox";
        QTest::newRow("not spam on an inbox message: nothing") << "markNotSpam" << "inbox" << 0 << true
                                                               << -4 << "";
    }
    void actionsMoveTheSelection()
    {
        QFETCH(QString, action);
        QFETCH(QString, page);
        QFETCH(int, selected);
        QFETCH(bool, withFolders);
        QFETCH(int, successor);
        QFETCH(QString, toast);
        FolderMap folders = ModelFixture::allFolders();
        if (!withFolders)
            folders = FolderMap{}; // the inbox alone
        fill(folders);
        // A copy taken before the action. The successor indices refer to this order, and the
        // store's own list may be shorter afterwards.
        const QList<MessageSummary> inbox = f->store->messages(MailboxKind::inbox, MailScope::everything());
        f->model->setSectionName(page);
        // Sets the page before the selection, since the successor is sought in the list being
        // shown.
        const QString selectedKey = selected >= 0 ? inbox.at(selected).id()
                                  : f->store->messages(selected == -1 ? MailboxKind::junk : MailboxKind::sent,
                                                       MailScope::everything()).at(0).id();
        f->model->setSelectedKey(selectedKey);
        // Calls the action by its name from the table, which needs it to be a slot or invokable. A
        // misspelt name only prints a warning and returns false, so the mistake shows up in the
        // comparisons below.
        QMetaObject::invokeMethod(f->model.get(), action.toLatin1().constData());
        const QString expected = successor >= 0 ? inbox.at(successor).id() : successor == -3 ? QString() : selectedKey;
        QCOMPARE(f->model->selectedKey(), expected);
        // No toast is read as an empty string, which is what the rows with an empty toast column
        // expect.
        QCOMPARE(f->model->toast() ? f->model->toast()->message : QString(), toast);
        if (f->model->toast()) {
            QVERIFY(!f->model->toast()->hasAction() && !f->model->toast()->countdown);
            // 2399 ms keeps the toast and one more millisecond removes it, so a plain toast stays
            // for exactly 2.4 seconds.
            f->clock->advance(2399ms);
            QVERIFY(f->model->toast());
            f->clock->advance(1ms);
            QVERIFY(!f->model->toast());
        }
    }

    void trashingTheLastServerResultSelectsTheOneBefore()
    {
        fill(ModelFixture::allFolders());
        // The query matches one local message, uid 3. The search results set below carry the same
        // query and scope, so the list becomes that message followed by the two found ones.
        f->model->setQuery(QStringLiteral("Message 3"));
        MessageSummary found = makeSummary(gmail, MailboxKind::archive, 50, 0);
        found.subject = QStringLiteral("Message 3 (older)");
        MessageSummary last = makeSummary(gmail, MailboxKind::archive, 51, 0);
        last.subject = QStringLiteral("Message 3 (oldest)");
        // The order of this list decides the successors: trashing found selects last, and trashing
        // last, now at the end, steps back to the local message.
        f->store->setServerSearch(MailStore::ServerSearch{QStringLiteral("Message 3"), MailScope::everything(), {found, last}, false});
        f->model->setSelectedKey(found.id());
        f->model->trash();
        QCOMPARE(f->model->selectedKey(), last.id());
        f->model->trash();
        QCOMPARE(f->model->selectedKey(), inboxKey(0)); // only the local "Message 3" is left
    }

    void actionsWithoutSelectionDoNothing()
    {
        fill(ModelFixture::allFolders());
        for (const char *action : {"archive", "trash", "markSpam", "markNotSpam", "toggleStar", "toggleRead"}) {
            // Set again for each action, so one that changed the selection could not spare the
            // next from meeting an unknown key.
            f->model->setSelectedKey(QStringLiteral("unknown|key|1|1"));
            QMetaObject::invokeMethod(f->model.get(), action);
            QVERIFY2(!f->model->toast(), action);
        }
        // A missing toast alone would not show that the mail was left in place; the empty list of
        // pending removals does.
        QCOMPARE(f->store->pendingRemovals().size(), 0);
    }

    void starAndReadToggleQuietly()
    {
        fill(ModelFixture::allFolders());
        f->model->setSelectedKey(inboxKey(0));
        f->model->toggleStar();
        f->model->toggleRead();
        // Read back from the store, not the model. Both flags start out false, so one toggle each
        // must leave them true.
        const MessageSummary after = *f->store->message(inboxKey(0));
        QVERIFY(after.isFlagged);
        QVERIFY(after.isSeen);
        QCOMPARE(f->model->selectedKey(), inboxKey(0));
        QVERIFY(!f->model->toast());
    }

    void copyCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("toast");
        // Six digits are split 3 and 3, eight digits 4 and 4, and a code with letters is shown
        // unbroken.
        QTest::newRow("six digits") << "123456" << "Copied 123 456";
        QTest::newRow("eight digits") << "12345678" << "Copied 1234 5678";
        QTest::newRow("letters as they are") << "AB12CD" << "Copied AB12CD";
    }
    void copyCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, toast);
        f->model->copyCode(code);
        // The spaces are for reading only: what is copied is the code as given, ready to paste.
        QCOMPARE(f->copies, QStringList{code});
        QCOMPARE(f->model->toast()->message, toast);
    }

    void codeGoesToTheClipboardAsASecret()
    {
        f->relaunch();
        // Starts from the fixture's environment, so the clock and the other parts stay the test's
        // own and only the copy function is dropped.
        AppModel::Environment environment = f->model->environment();
        environment.copy = {}; // the system clipboard
        AppModel model(f->store.get(), f->preferences.get(), environment);
        model.copyCode(QStringLiteral("654321"));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QStringLiteral("654321"));
        // The hint by which clipboard managers such as Klipper recognise a password and keep it
        // out of their history.
        QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        QCOMPARE(model.toast()->message, QStringLiteral("Copied 654 321"));
    }

    void failedCopyIsNotReportedAsCopied()
    {
        // Removes the fixture's model first, so that only the model under test works on the shared
        // store and preferences.
        f->model.reset();
        AppModel::Environment environment;
        environment.clock = f->clock;
        environment.defaults = std::make_shared<UserDefaults>(f->defaultsPath());
        // Reports failure, as a clipboard that cannot be reached would.
        environment.copy = [](const QString &, bool) { return false; };
        AppModel model(f->store.get(), f->preferences.get(), environment);
        model.copyCode(QStringLiteral("123456"));
        // Reads the message without asking whether there is a toast, so the failure has to be
        // reported in some toast.
        QVERIFY(!model.toast()->message.startsWith(QStringLiteral("Copied")));
    }

    // The screens hand a message over by its key; a key the store does not know touches
    // nothing on the desktop.
    void handOffByKey_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("known key: opened by URL") << true << "opened";
        QTest::newRow("unknown key: nothing") << false << "";
    }
    void handOffByKey()
    {
        QFETCH(bool, known);
        QFETCH(QString, outcome);
        fill(ModelFixture::allFolders());
        // The callbacks below write to this list by reference, so it is declared before the model
        // that holds them and outlives it.
        QStringList desktopCalls;
        AppModel::Environment environment = f->model->environment();
        // Names the sibling app as the handler of the scheme, which leads the hand-off to the URL
        // route; the other callbacks only record that they were reached.
        environment.desktop.schemeHandler = [&](const QString &scheme) {
            desktopCalls << QStringLiteral("handler ") + scheme;
            return siblingAppDesktopID();
        };
        environment.desktop.findApplication = [&](const QString &id) {
            desktopCalls << QStringLiteral("find ") + id;
            return QStringLiteral("/apps/") + id;
        };
        environment.desktop.openUrl = [&](const QUrl &url) {
            // Only the host is noted, so the check does not depend on how the message is spelled
            // out in the rest of the URL.
            desktopCalls << QStringLiteral("open ") + url.host();
            return true;
        };
        environment.desktop.launch = [&](const QString &file) {
            desktopCalls << QStringLiteral("launch ") + file;
            return true;
        };
        environment.desktop.copy = [&](const QString &text) {
            desktopCalls << QStringLiteral("copy ") + text;
            return true;
        };
        // Only now, after the environment has been copied out of it, can the fixture's model go.
        f->model.reset();
        AppModel model(f->store.get(), f->preferences.get(), environment);
        QCOMPARE(model.handOffToSiblingApp(known ? inboxKey(0) : QStringLiteral("no|such|1|1")), outcome);
        // For a known key only the last call matters, whatever was looked up before it. For an
        // unknown key the list must be empty, so not even the handler may be asked.
        if (known)
            QCOMPARE(desktopCalls.last(), QStringLiteral("open add"));
        else
            QCOMPARE(desktopCalls, QStringList{});
    }

    void setSenderCategory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("smartInbox");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("selectionKept");
        QTest::addColumn<QString>("toast");
        // The toast shortens Mary Ann Smith to the first word. The message leaves the tab on show
        // for another one, so the selection goes with it.
        QTest::newRow("three words, another pile") << "Mary Ann Smith" << "inbox" << true << "promotions" << false
                                                   << "Mail from Mary goes to Promotions";
        QTest::newRow("the tab shown") << "Mary" << "inbox" << true << "important" << true
                                       << "Mail from Mary goes to Important";
        // The starred page is not split by category, so the message stays in view and selected
        // whatever pile its sender is given.
        QTest::newRow("starred page") << "Mary" << "starred" << true << "social" << true
                                      << "Mail from Mary goes to Social";
        QTest::newRow("smart inbox off") << "Mary" << "inbox" << false << "updates" << true
                                         << "Mail from Mary goes to Updates";
        QTest::newRow("no sender") << "" << "inbox" << true << "updates" << false
                                   << "Mail from this sender goes to Updates";
    }
    void setSenderCategory()
    {
        QFETCH(QString, name);
        QFETCH(QString, page);
        QFETCH(bool, smartInbox);
        QFETCH(QString, category);
        QFETCH(bool, selectionKept);
        QFETCH(QString, toast);
        MessageSummary m = makeSummary(gmail, MailboxKind::inbox, 1, 0, QStringLiteral("mary@shop.example"));
        // Puts the message on the starred page too, for the row that starts there.
        m.isFlagged = true;
        if (name.isEmpty())
            m.from.reset();
        else
            m.from->name = name;
        // Stored after the sender has been edited, because the model looks the message up by its
        // key and reads the name from the store.
        f->put(gmail, MailboxKind::inbox, {m});
        f->preferences->setSmartInbox(smartInbox);
        f->model->setSectionName(page);
        f->model->setSelectedKey(m.id());
        f->model->setSenderCategory(m.id(), category);
        QCOMPARE(f->model->toast()->message, toast);
        QCOMPARE(f->model->selectedID().has_value(), selectionKept);
        // The rule is kept under the sender's address, not the name, so a message without a sender
        // has no entry to look for.
        if (m.from)
            QCOMPARE(f->preferences->senderRules().value(QStringLiteral("mary@shop.example")),
                     *mailCategoryFromRaw(category));
    }

    void laterToastOutlivesTheEarliersTimer()
    {
        // Shown at 0 and due to end at 2400 ms. The second, shown at 1000, ends at 3400. The clock
        // stands at 2500 for the first check and at 3400 for the last.
        f->model->showToast(QStringLiteral("First"), 2.4);
        f->clock->advance(1s);
        f->model->showToast(QStringLiteral("Second"), 2.4);
        f->clock->advance(1500ms); // the first one's timer has run
        QCOMPARE(f->model->toast()->message, QStringLiteral("Second"));
        f->clock->advance(900ms);
        QVERIFY(!f->model->toast());
    }

    void sameToastAgainNotifiesNobody()
    {
        // The edited copy counts as the same toast although its text differs, and a new toast with
        // the old text counts as another one. What is compared is the toast's identity, not its
        // message.
        Toast toast = Toast::text(QStringLiteral("Once"));
        f->model->setToast(toast);
        QSignalSpy changed(f->model.get(), &AppModel::toastChanged);
        toast.message = QStringLiteral("edited");
        f->model->setToast(toast);
        QCOMPARE(changed.count(), 0);
        f->model->setToast(Toast::text(QStringLiteral("Once")));
        QCOMPARE(changed.count(), 1);
    }

    // The original's body parses off the main thread, so the user can act before it is done.
    void replyLoadingLate_data()
    {
        // The rows differ in what the user does while the body is still loading; kind is the draft
        // that must be open once the load is over.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("kind");
        QTest::newRow("nothing: the reply opens with the loaded text") << "" << "reply";
        QTest::newRow("a new message stays open") << "new" << "new";
        QTest::newRow("a later forward wins") << "forward" << "forward";
    }
    void replyLoadingLate()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, kind);
        // A message of its own per row: one a row before parsed is already in the store and
        // would open at once.
        static quint32 uid = 100;
        MessageSummary m = makeSummary(gmail, MailboxKind::inbox, ++uid, 0);
        m.snippet = QStringLiteral("snippet only");
        f->put(gmail, MailboxKind::inbox, {m});
        // The raw message goes into the cache on disk, so opening it needs a parse but no server.
        QVERIFY(MailCache::saveMessage("From: a@example.org\r\nSubject: Late\r\n\r\nLoaded body\r\n", m));
        f->model->setSelectedKey(m.id());
        // Must come before reply, or the parse could take a free thread and finish at once.
        PoolHold parsingWaits;
        f->model->reply(false);
        QVERIFY(!f->model->composing()); // still loading
        if (meanwhile == u"new")
            f->model->newMessage(QStringLiteral("typed@x"));
        else if (meanwhile == u"forward")
            f->model->forward();
        // From here the parse can run. Its result reaches the model only through the event loop,
        // which QTRY_VERIFY keeps turning.
        parsingWaits.release();
        const auto expectedKind = kind == u"reply" ? ComposeDraft::Kind::reply
                                : kind == u"new"   ? ComposeDraft::Kind::newMessage
                                                   : ComposeDraft::Kind::forward;
        QTRY_VERIFY(f->model->composing() && f->model->compose()->kind == expectedKind);
        // Let every load finish; nothing replaces the draft afterwards.
        QTRY_VERIFY(f->store->cachedMessage(m.id()).has_value());
        // Delivers what the finished load may still have queued, so a reply that opened late would
        // show in the next check.
        QCoreApplication::processEvents();
        QCOMPARE(f->model->compose()->kind, expectedKind);
        // The quoted text has to be the parsed body. Had the reply opened too early, it would hold
        // the snippet instead.
        if (kind == u"reply")
            QVERIFY(f->model->compose()->body.contains(QStringLiteral("> Loaded body")));
    }

    void replyToAMessageThatCannotLoadQuotesTheSnippet()
    {
        // Nothing is saved to the mail cache for this message, so its load fails and the forward
        // has only the snippet to fall back on.
        MessageSummary m = makeSummary(gmail, MailboxKind::inbox, 1, 0);
        m.snippet = QStringLiteral("snippet only");
        f->put(gmail, MailboxKind::inbox, {m});
        f->model->setSelectedKey(m.id());
        f->model->forward();
        QTRY_VERIFY(f->model->composing());
        // The snippet follows an empty line at the very end and carries no quote marks, as this is
        // a forward and not a reply.
        QVERIFY(f->model->compose()->body.endsWith(QStringLiteral("\n\nsnippet only")));
    }
};

// The clipboard needs a QGuiApplication, so the guiless main of tst_AppDelegate would not do here.
QTEST_MAIN(TestAppModelActions)
#include "tst_AppModelActions.moc"
