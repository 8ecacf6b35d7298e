// Unsubscribing: one-click POST to the test HTTPS server, the unsubscribe mail through the test
// SMTP server, the list's page through a stand-in browser.
#include "ActionsFixture.h"

#include "HTTPSPeer.h"
#include "Peers.h"
#include "SMTPPeer.h"
#include "model/Keychain.h"
#include "model/KeyringPeer.h"

#include <QTemporaryDir>

using namespace solvane;
using namespace solvane::test;
using namespace solvane::testing;
using namespace std::chrono_literals;

namespace {

// Expected when neither a one-click address, a usable account nor a page is left to try.
const QString noAnswer = QStringLiteral("The sender's list didn't answer. Try again later.");

struct UnsubscribeFixture {
    SMTPPeer smtp = *SMTPPeer::load();
    // A login of its own for each fixture, so received() returns only the mail sent through this
    // one.
    QString login = SMTPPeer::uniqueLogin(QStringLiteral("unsub"));
    Account account;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;

    explicit UnsubscribeFixture(bool password = true)
    {
        account = localAccount(1, login); // no IMAP server: the Sent sync simply fails
        account.smtp = ServerSettings{QStringLiteral("localhost"), smtp.tls, ConnectionSecurity::tls};
        // Spares the store from filing a copy, which could not work without an IMAP server.
        account.savesSentMail = true;
        if (password)
            QVERIFY(!Keychain::savePassword(smtp.password, account.id));
        QVERIFY(!MailCache::saveAccounts({account}));
        preferences = std::make_unique<Preferences>();
        // Switched on so that the later check for a missing footer means something.
        preferences->setAddSignature(true);
        // Senders already done are kept in the settings file, which later fixtures read as well,
        // so the list is emptied each time.
        preferences->setUnsubscribed({});
        MailStore::Environment environment;
        environment.timeout = 5;
        store = std::make_unique<MailStore>(preferences.get(), false, environment);
        // Short, so that the row with a server that never answers ends quickly.
        store->setOneClickTimeout(500ms);
    }
    ~UnsubscribeFixture() { Keychain::deletePassword(account.id); }
};

// Builds the subscription by hand, without cached messages behind it. The email is also the key
// under which the store keeps the state, and the newest message's account is the one that would
// send the mail.
Subscription listSender(const QString &email, const QUuid &accountID,
                        const std::optional<UnsubscribeMethod> &method)
{
    Subscription s;
    s.email = email;
    s.address = MailAddress{QStringLiteral("A List"), email};
    s.count = 3;
    s.method = method;
    s.accountIDs = {accountID};
    s.newest.accountID = accountID;
    s.newest.uid = 1;
    return s;
}

} // namespace

class TestStoreUnsubscribe : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Filled in initTestCase; the test functions rely on it and do not check again.
    std::optional<HTTPSPeer> https;
    QString browserLog() const { return home.filePath(QStringLiteral("browser.log")); }

private Q_SLOTS:
    void initTestCase();
    void init()
    {
        clearCacheFolder();
        // The log is added to over a run, so each row has to begin without the pages opened by the
        // one before.
        QFile::remove(browserLog());
    }
    void paths_data();
    void paths();
    void untouchedSenderHasNoState();
    void doneSendersGoLastAndStayDone();
};

void TestStoreUnsubscribe::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("SOLVANE_EXTRA_CA_CERTS", caCertificate().toUtf8());
    https = HTTPSPeer::load();
    QVERIFY2(https, "the https fixture has not run");
    QVERIFY2(SMTPPeer::load(), "the smtp fixture has not run");
    QVERIFY2(keyringpeer::use(QStringLiteral("unlocked")), "the keyring fixture is not running");
    // Needs the valid home checked above, because the log is written there. From here on a page is
    // logged and no real browser opens.
    HTTPSPeer::installBrowserStub(browserLog());
}

// The ways are tried in a fixed order: one-click, then mail, then the page. The first that works
// ends it as done, except the page, which leaves the rest to the user and ends as finishOnPage.
// With neither success nor page the state is failed.
void TestStoreUnsubscribe::paths_data()
{
    QTest::addColumn<QString>("oneClick");   // what the HTTPS server does; empty: no one-click
    QTest::addColumn<bool>("mailto");
    QTest::addColumn<bool>("accountKnown");   // the newest message's account is still there
    QTest::addColumn<bool>("password");       // sending can work
    QTest::addColumn<bool>("page");
    QTest::addColumn<int>("state");           // UnsubscribeState::Kind
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("mails");
    using K = UnsubscribeState::Kind;
    const QString missing = MailError::missingPassword().errorDescription();
    QTest::newRow("one-click accepted") << "204" << true << true << true << true << int(K::done) << "" << 0;
    // A 302 is not taken as accepted, so the next way is used and exactly one mail goes out.
    QTest::newRow("redirect not followed, mail sent") << "302" << true << true << true << true << int(K::done) << "" << 1;
    QTest::newRow("refused one-click, page") << "500" << false << true << true << true << int(K::finishOnPage) << "" << 0;
    QTest::newRow("no answer in time, page") << "hang" << false << true << true << true << int(K::finishOnPage) << "" << 0;
    // No account is left to send from, so the text is the general one. Where the account exists
    // but sending fails, the error of the send itself is shown.
    QTest::newRow("mail, account removed, no page") << "" << true << false << true << false << int(K::failed) << noAnswer << 0;
    QTest::newRow("mail, account removed, page") << "" << true << false << true << true << int(K::finishOnPage) << "" << 0;
    // The same failure with a page, in the next row, shows no text at all, because the page takes
    // over.
    QTest::newRow("mail fails, no page") << "" << true << true << false << false << int(K::failed) << missing << 0;
    QTest::newRow("mail fails, page") << "" << true << true << false << true << int(K::finishOnPage) << "" << 0;
    QTest::newRow("page only") << "" << false << true << true << true << int(K::finishOnPage) << "" << 0;
}

void TestStoreUnsubscribe::paths()
{
    QFETCH(QString, oneClick);
    QFETCH(bool, mailto);
    QFETCH(bool, accountKnown);
    QFETCH(bool, password);
    QFETCH(bool, page);
    QFETCH(int, state);
    QFETCH(QString, failure);
    QFETCH(int, mails);
    UnsubscribeFixture f(password);
    // Unique per row; the server's request log is searched by it, so requests of other rows do not
    // count.
    const QString token = HTTPSPeer::uniqueToken(QStringLiteral("unsub"));
    UnsubscribeMethod method;
    if (!oneClick.isEmpty())
        method.oneClickURL = https->url(oneClick, token);
    if (mailto)
        method.mailto = UnsubscribeMethod::Mailto{QStringLiteral("leave@list.example"),
                                                  QStringLiteral("unsubscribe me"), QStringLiteral("please")};
    const QUrl pageURL(QStringLiteral("https://list.example/leave?u=") + token);
    if (page)
        method.webURL = pageURL;
    const QString key = QStringLiteral("news@list.example");
    // A random id belongs to no account in the store, which has the same effect as a removed
    // account.
    const Subscription s = listSender(key, accountKnown ? f.account.id : QUuid::createUuid(), method);

    // Not awaited yet: the state must already read as working when the call returns, before the
    // server has answered.
    QCoro::Task<void> running = f.store->unsubscribe(s);
    if (!oneClick.isEmpty()) // under way while the list is asked
        QCOMPARE(f.store->unsubscribeState(key), std::optional(UnsubscribeState::working()));
    // The task cannot be copied, so it is moved into the helper that runs it to its end.
    QVERIFY(runToEnd(std::move(running)).done);

    const std::optional<UnsubscribeState> ended = f.store->unsubscribeState(key);
    QVERIFY(ended);
    QCOMPARE(int(ended->kind), state);
    QCOMPARE(ended->failure, failure);
    const bool done = state == int(UnsubscribeState::Kind::done);
    QCOMPARE(f.preferences->unsubscribed().contains(key), done);
    // The two records exclude each other. A finished sender is in the settings only; one that
    // failed or was sent to its page stays in unsubscribing(), from which its state is read.
    QCOMPARE(f.store->unsubscribing().contains(key), !done);

    if (!oneClick.isEmpty()) {
        const QList<HTTPSPeer::Request> requests = https->requests(token);
        QCOMPARE(requests.size(), 1); // a redirect's target is never asked for
        QCOMPARE(requests[0].body, QByteArrayLiteral("List-Unsubscribe=One-Click"));
    }
    // Counts zero as well: after an accepted one-click request the mail must not be sent on top.
    const QList<SMTPPeer::Received> received = f.smtp.received(f.login);
    QCOMPARE(received.size(), mails);
    if (mails) {
        const QByteArray bytes = received[0].bytes;
        QVERIFY(bytes.contains("Subject: unsubscribe me"));
        QVERIFY(bytes.contains("please"));
        QVERIFY(!bytes.contains("Sent with Solvane")); // never a footer, whatever the setting
        QCOMPARE(received[0].envelope.value(QLatin1String("rcpt_tos")).toVariant().toStringList(),
                 QStringList{QStringLiteral("leave@list.example")});
        QCOMPARE(received[0].envelope.value(QLatin1String("mail_from")).toString(), f.account.email);
    }
    // The page is opened by another process that writes the log in its own time, so this has to be
    // polled.
    if (state == int(UnsubscribeState::Kind::finishOnPage))
        QTRY_COMPARE(HTTPSPeer::openedPages(browserLog()), QStringList{pageURL.toString(QUrl::FullyEncoded)});
    else
        QVERIFY(HTTPSPeer::openedPages(browserLog()).isEmpty());
}

// No state at all differs from a failed one: a sender never asked about has none, while one
// without any way to unsubscribe gets a failure with its reason.
void TestStoreUnsubscribe::untouchedSenderHasNoState()
{
    UnsubscribeFixture f;
    QCOMPARE(f.store->unsubscribeState(QStringLiteral("never@list.example")), std::nullopt);
    const Outcome<void> run = runToEnd(f.store->unsubscribe(listSender(QStringLiteral("bare@list.example"), f.account.id, std::nullopt)));
    QVERIFY(run.done);
    QCOMPARE(f.store->unsubscribeState(QStringLiteral("bare@list.example")),
             std::optional(UnsubscribeState::failed(QStringLiteral("This sender doesn't say how to unsubscribe."))));
}

void TestStoreUnsubscribe::doneSendersGoLastAndStayDone()
{
    UnsubscribeFixture f;
    QList<MessageSummary> inbox;
    // Messages 1 and 2 are from the first sender, 3 and 4 from the second. With only 4 seen, the
    // first has 0 of 2 read and the second 1 of 2.
    for (quint32 uid = 1; uid <= 4; ++uid) {
        const QString from = uid <= 2 ? QStringLiteral("first@list.example") : QStringLiteral("second@list.example");
        MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), uid, from);
        m.listUnsubscribe = QStringLiteral("<https://list.example/u/%1>").arg(uid);
        m.isSeen = uid == 4; // the second sender is opened more: it ranks below the first
        inbox << m;
    }
    // Set directly in the store, so the list can be ranked without a server.
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, inbox}}});
    // Asks the store anew on each call, so the same lambda shows the order before and after the
    // change.
    const auto keys = [&] {
        QStringList out;
        for (const Subscription &s : f.store->subscriptions(MailScope::everything()))
            out << s.email;
        return out;
    };
    QCOMPARE(keys(), (QStringList{QStringLiteral("first@list.example"), QStringLiteral("second@list.example")}));
    // Records the sender as done without running any of the ways. It keeps its place in the list
    // but drops behind the senders still open.
    f.store->markUnsubscribed(QStringLiteral("first@list.example"));
    QCOMPARE(keys(), (QStringList{QStringLiteral("second@list.example"), QStringLiteral("first@list.example")}));

    // Another process (or the next launch) reads the recorded date from the settings file.
    Preferences later;
    QVERIFY(later.unsubscribed().contains(QStringLiteral("first@list.example")));
    // This store shares nothing in memory with the first one, so the done state can come only from
    // the settings it was given.
    MailStore again(&later, false);
    QCOMPARE(again.unsubscribeState(QStringLiteral("first@list.example")), std::optional(UnsubscribeState::done()));
    QCOMPARE(again.unsubscribeState(QStringLiteral("second@list.example")), std::nullopt);
}

QTEST_MAIN(TestStoreUnsubscribe)
#include "tst_storeunsubscribe.moc"
