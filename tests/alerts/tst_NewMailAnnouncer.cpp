// The announcer over a real store: where alerts go, what a preview picks, the sibling's actions
// and the resting notch. On a private session bus with a fake sibling app.
#include "FakeSibling.h"
#include "FakeTimerSlot.h"
#include "Reexec.h"

#include "alerts/NewMailAnnouncer.h"
#include "app/AppModel.h"
#include "model/Preferences.h"
#include "store/MailStore.h"
#include "store/StoreTestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using namespace solvane::test;
using namespace std::chrono_literals;

namespace {

// The tests read the alert model and never the panel, so the window calls can do nothing here.
struct NullPanel final : NotchPanelHost {
    void setFrame(const QRectF &, bool) override {}
    void orderFront() override {}
    void orderOut() override {}
};

} // namespace

class TestNewMailAnnouncer : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Each object below is built on raw pointers to earlier ones: the store on the preferences,
    // the model on both, the announcer on the model. init() creates them in this order and
    // cleanup() drops them in reverse.
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<FakeSibling> sibling;
    std::unique_ptr<NewMailAnnouncer> announcer;
    Account account;
    // This is 60 minutes after base(), so a message at minute 55 is 5 minutes old to the
    // announcer.
    QDateTime now = base().addSecs(3600);
    bool focused = false;
    // Holds copies and window presentations in one list, so a comparison checks their order as
    // well as their number.
    QStringList calls;
    QList<std::chrono::milliseconds> delays;
    std::optional<NotchPlacement> screen;

    // Copied into the environment by makeAnnouncer(), so a test must set it before that call.
    // `focused`, `screen` and `now` are read through lambdas and may change afterwards.
    bool notifications = false;
    void makeAnnouncer()
    {
        NewMailAnnouncer::Environment env;
        // Only the requested delay is kept and the callback is dropped. Delayed work therefore
        // never runs by itself, and a test that needs its effect calls the announcer directly.
        env.later = [this](std::chrono::milliseconds d, QObject *, std::function<void()>) { delays << d; };
        env.notch.screen = [this] { return screen; };
        env.notch.makePanel = [](NotchAlertController &) { return std::make_unique<NullPanel>(); };
        env.notch.timer = std::make_unique<FakeTimerSlot>();
        // The recorded text tells the two kinds of copy apart: "copy 123456" for an unfocused
        // window, "copy 123456 focused" for a focused one. Returning true reports that the
        // clipboard took the code, which the alert then shows as codeCopied.
        env.copy = [this](const QString &code, bool windowFocused) {
            calls << QStringLiteral("copy %1%2").arg(code, windowFocused ? " focused" : "");
            return true;
        };
        env.now = [this] { return now; };
        env.notifications = notifications;
        announcer = std::make_unique<NewMailAnnouncer>(model.get(), [this] { return focused; },
                                                       std::move(env));
        announcer->present = [this] { calls << QStringLiteral("present"); };
    }
    // An inbox message `minutes` after base(); important by the sender rule below.
    MessageSummary inboxMessage(quint32 uid, int minutes)
    {
        return makeSummary(account, MailboxKind::inbox, uid, minutes, QStringLiteral("boss@example.org"));
    }
    MessageSummary inboxMessage(quint32 uid, int minutes, const QString &code)
    {
        MessageSummary m = inboxMessage(uid, minutes);
        m.signInCode = code;
        return m;
    }
    // Replaces the account's whole snapshot, so a second call would not add to the first. The
    // archive folder is named because alerts are expected to offer archiving.
    void fillInbox(const QList<MessageSummary> &messages)
    {
        MailCache::FolderSnapshot snapshot;
        snapshot.folders = FolderMap{};
        snapshot.folders->archive = QStringLiteral("Archive");
        snapshot.messages.insert(MailboxKind::inbox, messages);
        store->setSnapshot(account.id, snapshot);
    }
    // Refers to the optional inside the notch's model, so makeAnnouncer() must have run and the
    // result follows later changes.
    const std::optional<MailAlert> &shown() { return announcer->notch().model()->alert(); }

private Q_SLOTS:
    // The paths must point into the temporary directory before init() builds the first
    // Preferences, or the tests would read and write the user's own settings.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    }
    void init()
    {
        // Settings are stored as they change: every test starts from the defaults again.
        QDir(home.filePath(QStringLiteral("config"))).removeRecursively();
        preferences = std::make_unique<Preferences>();
        // Makes one sender important without depending on any other classification. A sender
        // without a rule serves as the unimportant case.
        preferences->setSenderRules({{QStringLiteral("boss@example.org"), MailCategory::important}});
        store = std::make_unique<MailStore>(preferences.get(), false);
        account = makeAccount(QStringLiteral("me@fastmail.com"), Provider::ID::fastmail,
                              QStringLiteral("Work"));
        store->setAccounts({account});
        model = std::make_unique<AppModel>(store.get(), preferences.get());
        focused = false;
        notifications = false;
        calls.clear();
        delays.clear();
        screen = NotchPlacement{0, QRectF(0, 0, 1920, 1080), {}};
        // The fake does not own its bus name until a test calls takeName(), so by default the
        // announcer runs with no sibling present.
        sibling = std::make_unique<FakeSibling>(QStringLiteral("sibling"));
    }
    void cleanup()
    {
        announcer.reset();
        // The session connection outlives the announcer, and registerObject() refuses a path that
        // is already taken. Freeing it lets the next test's announcer start with the path unused.
        QDBusConnection::sessionBus().unregisterObject(MarluneBridge::ownPath);
        sibling.reset();
        model.reset();
        store.reset();
        preferences.reset();
        settleBus();
    }

    void unfocusedAlertGoesToTheNotch()
    {
        makeAnnouncer();
        const MessageSummary code = inboxMessage(2, 50, QStringLiteral("123456"));
        fillInbox({code});
        // Message 1 is newer, at minute 55 against 50, yet the one with the code is chosen. The
        // other is only counted, which gives `more` = 2 - 1 = 1.
        announcer->announce({inboxMessage(1, 55), code}, false);
        QCOMPARE(calls, QStringList{QStringLiteral("copy 123456")});
        QVERIFY(shown());
        QCOMPARE(shown()->id, code.id());
        QCOMPARE(shown()->inbox, QStringLiteral("Work"));
        QCOMPARE(shown()->provider, QStringLiteral("fastmail"));
        QVERIFY(shown()->canArchive);
        QCOMPARE(shown()->more, 1);
        QVERIFY(shown()->codeCopied);
        QCOMPARE(sibling->alerts.size(), 0);
    }

    void focusedWindowGetsAToast()
    {
        focused = true;
        makeAnnouncer();
        announcer->announce({inboxMessage(1, 55, QStringLiteral("12345678"))}, false);
        QCOMPARE(calls, QStringList{QStringLiteral("copy 12345678 focused")});
        QVERIFY(model->toast());
        // The code is copied as plain digits but displayed in groups, here 4 + 4 for eight digits.
        QCOMPARE(model->toast()->message, QStringLiteral("Copied 1234 5678"));
        QVERIFY(!model->toast()->actionTitle);
        QVERIFY(!shown());
    }

    void readySiblingTakesTheAlertAndAnErrorBringsItBack()
    {
        QVERIFY(sibling->takeName());
        makeAnnouncer();
        // The ready call is addressed to this process's own bus name, so the announcer has to
        // exist first to receive it. Owning the name is only half of the handshake this test goes
        // through.
        sibling->call(QDBusConnection::sessionBus().baseService(), QStringLiteral("mailReady"));
        QTRY_VERIFY(announcer->bridge().siblingPresent());
        announcer->announce({inboxMessage(1, 55)}, false);
        QTRY_COMPARE(sibling->alerts.size(), 1);
        // The sibling has the alert, but its reply may still be on the way. Settling first gives a
        // wrong fallback to the notch the chance to show up before the check.
        settleBus();
        QVERIFY(!shown());

        // The sibling still receives the second alert, hence two in its list, but answers with an
        // error. Only then does the announcer show that alert in its own notch.
        sibling->answer = FakeSibling::Answer::error;
        announcer->announce({inboxMessage(3, 58)}, false);
        QTRY_VERIFY(shown());
        QCOMPARE(shown()->id, inboxMessage(3, 58).id());
        QCOMPARE(sibling->alerts.size(), 2);
    }

    void preview_data()
    {
        QTest::addColumn<QList<int>>("ages");          // minutes before `now`, one message each
        QTest::addColumn<QList<bool>>("codes");
        QTest::addColumn<bool>("smartInbox");
        QTest::addColumn<int>("shownUID");              // 0: nothing
        // uid i + 1 for the i-th message
        QTest::newRow("code of the last day preferred") << QList{5, 30} << QList{false, true} << true << 2;
        QTest::newRow("code older than a day: the newest message")
            << QList{5, 1441} << QList{false, true} << true << 1;
        // The limit is inclusive: 1440 minutes are exactly 24 hours and the code wins, while at
        // 1441 the newest message wins instead.
        QTest::newRow("code exactly a day old still counts")
            << QList{5, 1440} << QList{false, true} << true << 2;
        QTest::newRow("empty inbox") << QList<int>{} << QList<bool>{} << true << 0;
    }
    void preview()
    {
        QFETCH(QList<int>, ages);
        QFETCH(QList<bool>, codes);
        QFETCH(int, shownUID);
        focused = true; // a preview shows the alert whatever the focus
        // With alerts switched off and the window focused, an ordinary announcement would have
        // reasons to stay out of the notch. The preview must show there all the same.
        preferences->setNotchAlerts(false);
        makeAnnouncer();
        QList<MessageSummary> inbox;
        for (int i = 0; i < ages.size(); ++i) {
            // Turns an age into minutes after base(), with `now` at minute 60: age 5 gives minute
            // 55, and age 1441 gives -1381, which is the day before.
            MessageSummary m = inboxMessage(i + 1, 60 - ages[i]);
            if (codes[i])
                m.signInCode = QStringLiteral("424242");
            inbox << m;
        }
        fillInbox(inbox);
        announcer->previewNotch();
        QCOMPARE(shown().has_value(), shownUID != 0);
        // The expected id is built with minute 0 although the message had another time, so this
        // relies on the id not depending on the date.
        if (shownUID)
            QCOMPARE(shown()->id, inboxMessage(shownUID, 0).id());
        QVERIFY(!model->toast());
    }

    // The message is only ten minutes old, so its age does not rule it out. Its sender has no rule
    // making it important, and a preview applies that condition too.
    void previewOfAnUnimportantMessageShowsNothing()
    {
        makeAnnouncer();
        fillInbox({makeSummary(account, MailboxKind::inbox, 1, 50, QStringLiteral("news@shop.example"))});
        announcer->previewNotch();
        QVERIFY(!shown());
    }

    void siblingActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::addColumn<bool>("seen");
        QTest::addColumn<bool>("archived");
        QTest::newRow("open") << "open" << QStringList{"present"} << false << false;
        QTest::newRow("archive") << "archive" << QStringList{} << false << true;
        QTest::newRow("read") << "read" << QStringList{} << true << false;
        // Action names are matched with their case, so "Open" must neither present the window nor
        // select the message.
        QTest::newRow("capital letter is another action") << "Open" << QStringList{} << false << false;
        QTest::newRow("unknown action") << "delete" << QStringList{} << false << false;
    }
    void siblingActions()
    {
        QFETCH(QString, action);
        makeAnnouncer();
        const MessageSummary message = inboxMessage(1, 50);
        fillInbox({message});
        QFETCH(QStringList, expectedCalls);
        // Calls the handler directly, without the bus, so the results can be checked at once.
        announcer->perform({action, message.id()});
        QCOMPARE(calls, expectedCalls);
        // value(0) gives a default summary if the inbox is empty, so the archive row can be
        // checked even if the message has left the snapshot.
        QTEST(store->snapshots().value(account.id).messages.value(MailboxKind::inbox).value(0).isSeen, "seen");
        // Archiving is visible as a pending removal in the store, not as an entry in `calls`.
        QTEST(store->pendingRemovals().contains(message.id()), "archived");
        QCOMPARE(model->selectedKey(), action == "open" ? message.id() : QString());
        // A key the store does not know changes nothing.
        announcer->perform({action == "open" ? "read" : action, QStringLiteral("nope|INBOX|1|1")});
        QCOMPARE(calls, expectedCalls);
    }

    // Where no panel can be shown: a desktop notification with the card's buttons, whose
    // presses count only from the notification server itself.
    void notificationInsteadOfThePanel()
    {
        FakeNotifications server(QStringLiteral("notifications"));
        // A second client that never takes the server's name. It can send the same signal, but
        // from another sender.
        FakeNotifications stranger(QStringLiteral("stranger-notifications"));
        QVERIFY(server.takeName());
        notifications = true;
        makeAnnouncer();
        const MessageSummary message = inboxMessage(1, 55, QStringLiteral("424242"));
        fillInbox({message});
        announcer->announce({message}, false);
        QTRY_COMPARE(server.shown.size(), 1);
        QVERIFY(!announcer->notch().model()->alert());
        QCOMPARE(server.shown[0].summary, QStringLiteral("boss@example.org · Work"));
        // Six digits are grouped 3 + 3, so 424242 reads "424 242" below the subject.
        QCOMPARE(server.shown[0].body, QStringLiteral("Message 1\n424 242"));
        // The list alternates action key and button label, as desktop notifications expect. The
        // keys come back in the presses below.
        QCOMPARE(server.shown[0].actions,
                 (QStringList{"open", "Open", "archive", "Archive", "read", "Mark as Read", "copy", "Copy code"}));
        QCOMPARE(server.shown[0].timeout, 16000);
        settleBus();

        stranger.press(41, QStringLiteral("archive"));
        // Without this wait the next check could pass merely because the stranger's signal had not
        // arrived yet.
        settleBus();
        QVERIFY(!store->pendingRemovals().contains(message.id()));
        server.press(41, QStringLiteral("archive"));
        QTRY_VERIFY(store->pendingRemovals().contains(message.id()));
        server.press(41, QStringLiteral("copy"));
        // The first of the three entries is the automatic copy made when the alert was announced.
        // The button adds two more: the window is presented first, then the copy is made as
        // focused, although `focused` is still false here.
        QTRY_COMPARE(calls.size(), 3);
        QCOMPARE(calls.mid(1), (QStringList{"present", "copy 424242 focused"}));

        // No resting notch without a panel.
        announcer->updateRestingNotch();
        QVERIFY(!announcer->notch().model()->resting());
    }

    // Each row after the first changes a single input, which shows that every one of the four
    // conditions can keep the notch from resting.
    void restingNotch_data()
    {
        QTest::addColumn<bool>("notchAlerts");
        QTest::addColumn<bool>("restingNotch");
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<bool>("onboardingNow");
        QTest::addColumn<bool>("resting");
        QTest::newRow("all on") << true << true << true << false << true;
        QTest::newRow("alerts off") << false << true << true << false << false;
        QTest::newRow("resting notch off") << true << false << true << false << false;
        QTest::newRow("no accounts") << true << true << false << false << false;
        QTest::newRow("onboarding") << true << true << true << true << false;
    }
    void restingNotch()
    {
        QFETCH(bool, notchAlerts);
        QFETCH(bool, restingNotch);
        QFETCH(bool, accounts);
        QFETCH(bool, onboardingNow);
        makeAnnouncer();
        QVERIFY(delays.contains(2000ms)); // the first decision waits for start-up to settle
        model->setOnboarding(onboardingNow);
        preferences->setNotchAlerts(notchAlerts);
        preferences->setRestingNotch(restingNotch);
        if (!accounts)
            store->setAccounts({});
        // The fake never runs the delayed first decision, so the test asks for it directly once
        // all inputs are set.
        announcer->updateRestingNotch();
        QTEST(announcer->notch().model()->resting(), "resting");
    }

    void restingNotchFollowsItsInputs()
    {
        makeAnnouncer();
        announcer->updateRestingNotch();
        QVERIFY(announcer->notch().model()->resting());
        // From here on nothing calls updateRestingNotch(). The announcer has to notice each change
        // itself, and QTRY_VERIFY allows it to react on a later event loop turn.
        preferences->setRestingNotch(false);
        QTRY_VERIFY(!announcer->notch().model()->resting());
        preferences->setRestingNotch(true);
        QTRY_VERIFY(announcer->notch().model()->resting());
        model->setOnboarding(true);
        QTRY_VERIFY(!announcer->notch().model()->resting());
        model->setOnboarding(false);
        QTRY_VERIFY(announcer->notch().model()->resting());
        store->setAccounts({});
        QTRY_VERIFY(!announcer->notch().model()->resting());

        // The sibling coming or going is looked at again 4 s later.
        delays.clear();
        // Taking and dropping the name must each ask for one new 4 s delay, so the count goes from
        // 1 to 2. The list was cleared so that earlier requests do not count.
        QVERIFY(sibling->takeName());
        QTRY_COMPARE(delays.count(4000ms), 1);
        QVERIFY(sibling->dropName());
        QTRY_COMPARE(delays.count(4000ms), 2);
    }
};

int main(int argc, char **argv)
{
    // Has to come before anything touches sessionBus(), because Qt keeps the connection it makes
    // on first use. That is why this test has its own main() instead of a QTest macro.
    onPrivateBus(argc, argv);
    QCoreApplication app(argc, argv);
    TestNewMailAnnouncer test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_NewMailAnnouncer.moc"
