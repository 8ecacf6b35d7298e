// The subscriptions page against real servers: list mail on Dovecot, the one-click request to
// the HTTPS test server, the unsubscribe mail through aiosmtpd, the list's page through the
// stand-in browser; and Archive All moving one sender's mail on the server.
#include "ActionsFixture.h"
#include "HTTPSPeer.h"
#include "Peers.h"
#include "SMTPPeer.h"
#include "app/AppModel.h"
#include "model/Keychain.h"
#include "model/KeyringPeer.h"
#include "platform/UserDefaults.h"
#include "screens/mailbox/SubscriptionsPageState.h"

#include <QTemporaryDir>

using namespace solvane;
using namespace solvane::test;
using namespace solvane::testing;

namespace {

using Role = SubscriptionsPageState::Role;

// A Dovecot user whose INBOX holds list mail, with the SMTP login of the same name, and the
// page over a model and store of that one account.
struct PageFixture {
    // The order of the members matters. The user is made by the Dovecot object above it, and on
    // destruction the page goes first, then the model, the store and the preferences, each before
    // what it points to.
    Dovecot dovecot;
    Dovecot::User user = dovecot.freshUser();
    // load() gives an optional; initTestCase() has already checked that it holds a value, so a
    // fixture may only be made after that.
    SMTPPeer smtp = *SMTPPeer::load();
    QTemporaryDir dir;
    Account account;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    std::unique_ptr<AppModel> model;
    SubscriptionsPageState page;

    // Each entry: the From line and the List-Unsubscribe lines of one message ("" for none).
    explicit PageFixture(const QList<std::pair<QString, QString>> &inbox)
    {
        QVERIFY(!user.name.isEmpty());
        int n = 0;
        for (const auto &[from, list] : inbox) {
            // The number also fills the last digit of the minute in the date, 12:01 for the first
            // message, so the date stays well formed for up to nine entries.
            const QString number = QString::number(++n);
            // The list lines go between two headers as they are: an entry has to end with its own
            // line break, and an empty one adds nothing.
            const QByteArray raw = ("From: " + from + "\r\nTo: " + user.name + "@example.org\r\nSubject: Issue "
                                    + number + "\r\nDate: Fri, 01 Mar 2024 12:0" + number
                                    + ":00 +0000\r\nMessage-ID: <issue" + number + "." + user.name
                                    + "@example.org>\r\n" + list + "Content-Type: text/plain\r\n\r\nHello\r\n")
                                       .toUtf8();
            QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), raw));
        }
        account = localAccount(dovecot.port, user.name);
        account.imap.host = QStringLiteral("localhost");
        account.smtp = ServerSettings{QStringLiteral("localhost"), smtp.tls, ConnectionSecurity::tls};
        // Both calls give something that tests true on failure, hence the negation.
        QVERIFY(!Keychain::savePassword(smtp.password, account.id));
        // The store isn't handed the account directly. It has to find it among the saved ones, so
        // this comes before the store is made.
        QVERIFY(!MailCache::saveAccounts({account}));
        preferences = std::make_unique<Preferences>();
        // The rows use the same sender address, so a sender left in one row must not count as
        // already left in the next.
        preferences->setUnsubscribed({});
        MailStore::Environment environment;
        const QString pw = user.password;
        // The lambda holds its own copy of the password, so it doesn't depend on the fixture, and
        // it gives the same answer for whichever account is asked about.
        environment.passwords = [pw](const QUuid &) { return std::optional<QString>(pw); };
        environment.timeout = 20;
        store = std::make_unique<MailStore>(preferences.get(), false, environment);
        store->setOneClickTimeout(std::chrono::milliseconds(2000));
        AppModel::Environment modelEnvironment;
        modelEnvironment.defaults = std::make_shared<UserDefaults>(dir.filePath(QStringLiteral("defaults.conf")));
        model = std::make_unique<AppModel>(store.get(), preferences.get(), modelEnvironment);
        // The sync runs to its end before the page gets the model, so the rows are there from the
        // first look and the tests needn't wait for them.
        QVERIFY(runToEnd(store->sync(account.id, {MailboxKind::inbox})).done);
        // A sync can end and still leave a problem on the account; its text is then the failure
        // message.
        QVERIFY2(store->problems().isEmpty(), qPrintable(store->problems().value(account.id)));
        page.setModel(model.get());
    }
    // Takes the password saved in the constructor out of the keyring again; init() doesn't clear
    // it between tests.
    ~PageFixture() { Keychain::deletePassword(account.id); }

    // Row numbers shift as senders come and go, so the tests look a row up by email for each use
    // instead of keeping its number. Gives -1 if the sender has no row.
    int row(const QString &email) const
    {
        for (int i = 0; i < page.rowCount(); ++i)
            if (page.data(page.index(i), Role::EmailRole).toString() == email)
                return i;
        return -1;
    }
    // A sender without a row reads as "(gone)", so that a row that has vanished can't pass for one
    // with an empty text.
    QString shown(const QString &email, Role role) const
    {
        const int i = row(email);
        return i < 0 ? QStringLiteral("(gone)") : page.data(page.index(i), role).toString();
    }
};

// The second header is what makes the address a one-click one (RFC 8058). With the first alone, as
// in the "page" case, the address is a web page to be opened.
QString oneClick(const QUrl &url)
{
    return "List-Unsubscribe: <" + url.toString() + ">\r\nList-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n";
}

} // namespace

class tst_SubscriptionsPeers : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    std::optional<HTTPSPeer> https;
    QString browserLog() const { return home.filePath(QStringLiteral("browser.log")); }

private Q_SLOTS:
    void initTestCase()
    {
        // This comes first, so that what follows works in the private home. A failed check in this
        // function keeps the test functions from running, and each message names the fixture at
        // fault.
        usePrivateHomeAndTestCA(home);
        https = HTTPSPeer::load();
        QVERIFY2(https, "the https fixture has not run");
        QVERIFY2(SMTPPeer::load(), "the smtp fixture has not run");
        QVERIFY2(Dovecot().valid(), "the dovecot fixture has not run");
        QVERIFY2(keyringpeer::use(QStringLiteral("unlocked")), "the keyring fixture is not running");
        HTTPSPeer::installBrowserStub(browserLog());
    }
    // Runs before each data row too: pages logged by an earlier row must not be taken for this
    // one's.
    void init()
    {
        clearCacheFolder();
        QFile::remove(browserLog());
    }

    void unsubscribeStates_data()
    {
        QTest::addColumn<QString>("how");      // "204" (one-click), "mailto", "page" or "refused" (a mail the server refuses)
        QTest::addColumn<QString>("trailing"); // where the row ends
        QTest::addColumn<QString>("text");     // "" for the server's own refusal text
        QTest::addColumn<bool>("archivePart");
        QTest::newRow("one-click") << "204" << "done" << "Unsubscribed" << true;
        QTest::newRow("unsubscribe mail") << "mailto" << "done" << "Unsubscribed" << true;
        QTest::newRow("their web page") << "page" << "finishOnPage" << "Finish on their page" << true;
        QTest::newRow("refused") << "refused" << "failed" << "" << false;
    }
    void unsubscribeStates()
    {
        QFETCH(QString, how);
        QFETCH(QString, trailing);
        QFETCH(QString, text);
        QFETCH(bool, archivePart);
        // A fresh token for each row keeps its address apart from those of other rows and runs.
        const QString token = HTTPSPeer::uniqueToken(QStringLiteral("page"));
        const QUrl pageURL(QStringLiteral("https://list.example/leave?u=") + token);
        // The last branch is the one-click case, where the value of "how" is passed on to the
        // HTTPS server's address.
        const QString header = how == QLatin1String("mailto")
                                   ? QStringLiteral("List-Unsubscribe: <mailto:leave@list.example?subject=stop>\r\n")
                               : how == QLatin1String("refused")
                                   ? QStringLiteral("List-Unsubscribe: <mailto:refused@list.example>\r\n")
                               : how == QLatin1String("page")
                                   ? "List-Unsubscribe: <" + pageURL.toString() + ">\r\n"
                                   : oneClick(https->url(how, token));
        PageFixture f({{"Daily <daily@list.example>", header}, {"friend@example.org", ""}});
        const QString email = QStringLiteral("daily@list.example");
        // Two messages but one row: the friend's mail has no List-Unsubscribe header and so makes
        // no sender.
        QCOMPARE(f.page.rowCount(), 1);
        QCOMPARE(f.shown(email, Role::TrailingRole), QStringLiteral("unsubscribe"));

        f.page.unsubscribe(f.row(email));
        // Read straight after the call, with no event loop in between: the row has to show
        // "working" before any answer can come. For a web page this step isn't checked.
        if (how != QLatin1String("page"))
            QCOMPARE(f.shown(email, Role::TrailingRole), QStringLiteral("working"));
        QTRY_COMPARE_WITH_TIMEOUT(f.shown(email, Role::TrailingRole), trailing, 15000);
        if (text.isEmpty())
            QVERIFY(!f.shown(email, Role::TrailingTextRole).isEmpty());
        else
            QCOMPARE(f.shown(email, Role::TrailingTextRole), text);
        QCOMPARE(f.page.data(f.page.index(f.row(email)), Role::HasArchivePartRole).toBool(), archivePart);
        // Only a finished unsubscribe dims the row; a page still to be finished and a failure
        // leave it as it is.
        QCOMPARE(f.page.data(f.page.index(f.row(email)), Role::DimmedRole).toBool(), trailing == QLatin1String("done"));
        // Exactly one mail may arrive under this user's login; the wait allows for the server
        // recording it a little later than the row changes.
        if (how == QLatin1String("mailto"))
            QTRY_COMPARE(f.smtp.received(f.user.name).size(), 1);
        // The whole log is compared, so the page must have been opened once and nothing else with
        // it.
        if (how == QLatin1String("page"))
            QTRY_COMPARE(HTTPSPeer::openedPages(browserLog()), QStringList{pageURL.toString(QUrl::FullyEncoded)});
        if (how == QLatin1String("refused")) {
            // Try Again goes through the same states once more; nothing was ever accepted.
            f.page.unsubscribe(f.row(email));
            QCOMPARE(f.shown(email, Role::TrailingRole), QStringLiteral("working"));
            QTRY_COMPARE_WITH_TIMEOUT(f.shown(email, Role::TrailingRole), QStringLiteral("failed"), 15000);
            QVERIFY(f.smtp.received(f.user.name).isEmpty());
        }
    }

    void archiveAllMovesOnlyThatSender()
    {
        PageFixture f({{"Daily <daily@list.example>", "List-Unsubscribe: <https://list.example/a>\r\n"},
                       {"Shop <shop@list.example>", "List-Unsubscribe: <https://shop.example/b>\r\n"},
                       {"Daily <daily@list.example>", "List-Unsubscribe: <https://list.example/a>\r\n"},
                       {"friend@example.org", ""}});
        // Four messages make two rows: Daily's two fall together, and the friend's has no list
        // header.
        QCOMPARE(f.page.rowCount(), 2);
        QStringList toasts; // each toast once
        // The signal can come more than once for one toast, and also when there is none; the id
        // keeps each message from being listed twice.
        QSet<QUuid> seen;
        connect(f.model.get(), &AppModel::toastChanged, this, [&] {
            if (f.model->toast() && !seen.contains(f.model->toast()->id)) {
                seen.insert(f.model->toast()->id);
                toasts << f.model->toast()->message;
            }
        });
        // A copy, taken while the row still exists: the second call below needs the sender after
        // its row has gone.
        const Subscription daily = f.page.subscriptions().at(f.row(QStringLiteral("daily@list.example")));
        f.page.archiveAll(f.row(daily.email));
        // Its mail is hidden at once, the row with it; a second Archive All of the sender (the
        // context menu's, say) while the first runs is ignored.
        QCOMPARE(f.row(daily.email), -1);
        QVERIFY(f.page.local(daily.email).archiving);
        QCoro::Task<void> second = f.page.archiveAllFrom(daily);
        // The task is ready as soon as the call returns, so it ended without waiting for the
        // server; a real second run would still be under way here.
        QVERIFY(second.isReady());
        // One toast with a count of 2 shows both that the two messages were moved and that the
        // ignored call reported nothing.
        QTRY_COMPARE_WITH_TIMEOUT(toasts, QStringList{"Archived 2 messages from Daily"}, 15000);
        QVERIFY(!f.page.local(daily.email).archiving);
        // The counts are asked of the server, not of the store: of the four messages saved, Shop's
        // and the friend's stay in the inbox and Daily's two are in the archive.
        QCOMPARE(f.dovecot.status(f.user.name, QStringLiteral("INBOX"), QStringLiteral("messages")), 2);
        QCOMPARE(f.dovecot.status(f.user.name, QStringLiteral("Archive"), QStringLiteral("messages")), 2);
        // The sender's last inbox message went: its row went with it; the other stays.
        QTRY_COMPARE(f.page.rowCount(), 1);
        QCOMPARE(f.shown(QStringLiteral("shop@list.example"), Role::TrailingRole), QStringLiteral("unsubscribe"));
    }
};

QTEST_MAIN(tst_SubscriptionsPeers)
#include "tst_SubscriptionsPeers.moc"
