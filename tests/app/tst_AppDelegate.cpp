// The windowed program's delegate without a window: the launch order's decisions, URLs, the
// demo preview and quitting with a message held for undo (delivered to the test SMTP server,
// or failing and staying).
#include "ManualClock.h"
#include "Peers.h"
#include "SMTPPeer.h"
#include "app/AppDelegate.h"
#include "app/AppModel.h"
#include "app/MainWindowController.h"
#include "model/Keychain.h"
#include "model/KeyringPeer.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;

namespace {

// Records what the launch hands the announcer.
class RecordingAnnouncer final : public NewMailAnnouncing
{
public:
    // Counted instead of shown, so demoLaunchSkipsOnboardingAndPreviews can pin the call to the
    // exact millisecond.
    int previews = 0;
    QList<QList<MessageSummary>> announced;
    void announce(const QList<MessageSummary> &messages, bool force) override
    {
        // On failure QVERIFY marks the running test as failed and returns from announce alone, so
        // the batch is not recorded and the test function itself runs on.
        QVERIFY(!force);
        announced << messages;
    }
    void previewNotch() override { ++previews; }
};

// One launch of the delegate in a home of its own. Members are destroyed in reverse order, so the
// delegate goes first, while the clock and the temporary directory it may still use are there.
struct Launch {
    QTemporaryDir home;
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    // Does not own the announcer. It turns null when the object is deleted, which lets a test
    // delete the announcer through it.
    QPointer<RecordingAnnouncer> announcer;
    std::unique_ptr<AppDelegate> delegate;

    // The directories and the arguments are process-wide state, so they are set before the
    // delegate is built. Set later, the delegate could read the defaults of the real home or miss
    // the demo flag.
    explicit Launch(const QStringList &arguments = {})
    {
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        UserDefaults::setArguments(QStringList{QStringLiteral("solvane")} + arguments);
        AppDelegate::Environment environment;
        // The factory hands back null, so everything the delegate does in these tests has to work
        // without a window.
        environment.makeWindow = [](AppModel *) { return nullptr; };
        environment.clock = clock;
        // Measured on the manual clock: hangingDeliveryEndsTheWait advances by these same 60
        // seconds to end the wait at once.
        environment.deliveryWait = std::chrono::seconds(60);
        environment.storeIsWindowProcess = false; // no launcher tile to badge in a test
        // Capturing this is sound because a Launch stays where it was built: the unique_ptr member
        // rules out copying, and the declared destructor keeps a move constructor from being
        // generated.
        environment.makeAnnouncer = [this](AppModel *, std::function<bool()> focused) {
            // No window: the window never has the focus.
            if (focused())
                qWarning("a missing window reported the focus");
            announcer = new RecordingAnnouncer;
            return announcer.data();
        };
        delegate = std::make_unique<AppDelegate>(environment);
        delegate->finishLaunching();
    }
    // Clears the process-wide arguments, or the -QFDemo of one test would carry over into whatever
    // reads the defaults next. The body runs before the members, the delegate included, are
    // destroyed.
    ~Launch() { UserDefaults::setArguments({}); }

    AppModel *model() const { return delegate->model(); }
};

// The fresh id gives each account its own keyring entry, so the passwords the tests save do not
// overwrite each other. The login serves as user name and as the local part of the address.
Account smtpAccount(const testing::SMTPPeer &smtp, const QString &login)
{
    Account account;
    account.id = QUuid::createUuid();
    account.email = login + QStringLiteral("@example.org");
    account.username = login;
    account.provider = Provider::ID::other;
    account.smtp = ServerSettings{QStringLiteral("localhost"), smtp.tls, ConnectionSecurity::tls};
    return account;
}

OutgoingMessage message(const Account &account, const QString &subject)
{
    OutgoingMessage m;
    m.from = MailAddress{QStringLiteral("Test User"), account.email};
    m.to = {MailAddress{std::nullopt, QStringLiteral("friend@example.org")}};
    m.subject = subject;
    m.body = QStringLiteral("See you at eight.");
    return m;
}

// The compose card's side of the same mail. It is passed to send together with the message, and
// failedDeliveryCancelsTheQuit looks for its subject when the card comes back.
ComposeDraft draft(const QString &subject)
{
    ComposeDraft d;
    d.subject = subject;
    d.to = QStringLiteral("friend@example.org");
    return d;
}

} // namespace

class tst_AppDelegate : public QObject
{
    Q_OBJECT

    // The keyring holds the accounts' passwords; the SMTP server's certificate is the test CA's.
    static std::optional<testing::SMTPPeer> usePeers()
    {
        // A missing fixture gives nullopt, which the callers check with QVERIFY, so the test fails
        // and is not skipped. The warning says which of the two fixtures was absent.
        if (!keyringpeer::use(QStringLiteral("unlocked"))) {
            qWarning("the keyring fixture is not running");
            return std::nullopt;
        }
        qputenv("SOLVANE_EXTRA_CA_CERTS", testing::caCertificate().toUtf8());
        std::optional<testing::SMTPPeer> smtp = testing::SMTPPeer::load();
        if (!smtp)
            qWarning("the smtp fixture has not run");
        return smtp;
    }

private Q_SLOTS:
    void firstLaunchOnboards()
    {
        Launch launch;
        QVERIFY(launch.model()->onboarding());
        QVERIFY(!launch.delegate->preferences()->onboarded());
        // A newly made UserDefaults is asked as well as the preferences object, so the stored
        // value is checked along with the one in memory.
        QVERIFY(!UserDefaults().boolValue(QStringLiteral("onboarded")));
        QVERIFY(launch.announcer);
        // Well past the 1.5 seconds after which a demo launch shows its preview.
        launch.clock->advance(std::chrono::seconds(5));
        QCOMPARE(launch.announcer->previews, 0); // no demo, no preview
    }

    void demoLaunchSkipsOnboardingAndPreviews()
    {
        Launch launch({QStringLiteral("-QFDemo"), QStringLiteral("YES")});
        QVERIFY(launch.delegate->store()->isDemo());
        QVERIFY(!launch.model()->onboarding());
        QVERIFY(launch.delegate->preferences()->onboarded());
        // The demo flag came from the command line and was never stored.
        QVERIFY(!UserDefaults().contains(QStringLiteral("QFDemo")));
        // 1499 ms must show nothing and one more millisecond must show the preview, which fixes
        // the delay at exactly 1500 ms.
        launch.clock->advance(std::chrono::milliseconds(1499));
        QCOMPARE(launch.announcer->previews, 0);
        launch.clock->advance(std::chrono::milliseconds(1));
        QCOMPARE(launch.announcer->previews, 1);
        // No refresh loop in demo mode, so re-activation has nothing to compare with.
        QVERIFY(!launch.delegate->store()->lastRefresh().isValid());

        // New mail of the store reaches the announcer, and stops once it is gone.
        const QList<MessageSummary> visible = launch.model()->visibleMessages();
        QVERIFY(!visible.isEmpty());
        // Calls the handler installed in the store directly, since no refresh brings new mail in
        // demo mode.
        launch.delegate->store()->onNewMail()({visible.first()});
        QCOMPARE(launch.announcer->announced.size(), 1);
        // After this the handler must notice that its announcer is gone. The second call has no
        // check after it: using the deleted object would show as a crash.
        delete launch.announcer.data();
        launch.delegate->store()->onNewMail()({visible.first()});
    }

    void urlsOpenMessages()
    {
        Launch launch({QStringLiteral("-QFDemo"), QStringLiteral("YES")});
        const QList<MessageSummary> visible = launch.model()->visibleMessages();
        QVERIFY(visible.size() >= 2);
        // The second message is taken, so selecting the first one by default would not pass for
        // opening the URL.
        const QString key = visible.at(1).id();
        QUrl other(QStringLiteral("mailto:friend@example.org"));
        QUrl raiseOnly(QStringLiteral("solvane://show"));
        QUrl open(QStringLiteral("quenfold://open"));
        // Encoded so that a character with a meaning in a query, such as & or =, cannot cut the
        // key short.
        open.setQuery(QStringLiteral("id=") + QString::fromLatin1(QUrl::toPercentEncoding(key)));
        launch.delegate->openURLs({other, raiseOnly});
        QCOMPARE(launch.model()->selectedKey(), QString());
        // The opening URL stands between two others, so neither a skipped one before it nor a
        // raising one after it may undo the selection.
        launch.delegate->openURLs({other, open, raiseOnly});
        QCOMPARE(launch.model()->selectedKey(), key);
    }

    void quitWithNothingHeld()
    {
        Launch launch;
        QSignalSpy ready(launch.delegate.get(), &AppDelegate::readyToTerminate);
        // With nothing to deliver the signal comes within the call, so the count is already 1
        // without running the event loop.
        launch.delegate->requestQuit();
        QCOMPARE(ready.count(), 1);
        QVERIFY(!launch.delegate->isQuitting());
    }

    void quitDeliversTheHeldMessageFirst()
    {
        const std::optional<testing::SMTPPeer> smtp = usePeers();
        QVERIFY(smtp);
        Launch launch;
        const QString login = testing::SMTPPeer::uniqueLogin(QStringLiteral("quit"));
        const Account account = smtpAccount(*smtp, login);
        // The result tests false on success. The password has to be in the keyring before the quit
        // starts the delivery that logs in with it.
        QVERIFY(!Keychain::savePassword(smtp->password, account.id));

        launch.model()->send(message(account, QStringLiteral("Dinner")), account, draft(QStringLiteral("Dinner")));
        // The manual clock is not advanced in this test, so it is the quit, not elapsed time, that
        // sends the held message off.
        QVERIFY(launch.model()->hasPendingSend());
        QSignalSpy ready(launch.delegate.get(), &AppDelegate::readyToTerminate);
        launch.delegate->requestQuit();
        QVERIFY(launch.delegate->isQuitting());
        QCOMPARE(ready.count(), 0);       // deferred until the delivery ends
        launch.delegate->requestQuit();   // a second Ctrl+Q changes nothing
        // Real time, unlike the manual clock: the delivery goes over a real connection, and wait
        // runs the event loop meanwhile.
        QVERIFY(ready.wait(30000));
        QCOMPARE(ready.count(), 1);
        // Exactly one copy, so the second quit request did not send again. The unique login keeps
        // mail of other tests out of the count.
        QCOMPARE(smtp->received(login).size(), 1);
        Keychain::deletePassword(account.id);
    }

    void failedDeliveryCancelsTheQuit()
    {
        const std::optional<testing::SMTPPeer> smtp = usePeers();
        QVERIFY(smtp);
        Launch launch;
        const Account account = smtpAccount(*smtp, testing::SMTPPeer::uniqueLogin(QStringLiteral("quitfail")));
        // A wrong password makes the server refuse the login, a definite failure, as opposed to
        // the silence in hangingDeliveryEndsTheWait.
        QVERIFY(!Keychain::savePassword(QStringLiteral("not-the-password"), account.id));

        launch.model()->send(message(account, QStringLiteral("Lost?")), account, draft(QStringLiteral("Lost?")));
        QSignalSpy ready(launch.delegate.get(), &AppDelegate::readyToTerminate);
        QSignalSpy cancelled(launch.delegate.get(), &AppDelegate::quitCancelled);
        launch.delegate->requestQuit();
        QVERIFY(cancelled.wait(30000));
        QCOMPARE(ready.count(), 0);
        QVERIFY(!launch.delegate->isQuitting());
        // The message is back in the card with the server's refusal, not gone with the process.
        QVERIFY(launch.model()->composing());
        QCOMPARE(launch.model()->compose()->subject, QStringLiteral("Lost?"));
        QVERIFY(launch.model()->compose()->sendError.has_value());
        Keychain::deletePassword(account.id);
    }

    void hangingDeliveryEndsTheWait()
    {
        // Called for the keyring and the certificate setting; the SMTP server it returns is not
        // used here.
        QVERIFY(usePeers());
        // A server that takes the connection and never speaks.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        Launch launch;
        // Only the port is filled in, as smtpAccount reads nothing else from the peer.
        testing::SMTPPeer none;
        none.tls = silent.serverPort();
        Account account = smtpAccount(none, QStringLiteral("hang"));
        QVERIFY(!Keychain::savePassword(QStringLiteral("pw"), account.id));
        launch.model()->send(message(account, QStringLiteral("Slow")), account, draft(QStringLiteral("Slow")));
        QSignalSpy ready(launch.delegate.get(), &AppDelegate::readyToTerminate);
        launch.delegate->requestQuit();
        // Shows that the delivery has reached the server before the clock moves, so the wait that
        // ends below is one for a delivery under way.
        QVERIFY(silent.waitForNewConnection(10000));
        QCOMPARE(ready.count(), 0);
        // The full deliveryWait. Running out of time lets the quit go through, while a refusal
        // cancels it.
        launch.clock->advance(std::chrono::seconds(60));
        QCOMPARE(ready.count(), 1);
        Keychain::deletePassword(account.id);
    }
};

QTEST_GUILESS_MAIN(tst_AppDelegate)
#include "tst_AppDelegate.moc"
