// Sending against the real servers: aiosmtpd receives, Dovecot files the Sent copy and the
// answered flag.
#include "ActionsFixture.h"

#include "Peers.h"
#include "SMTPPeer.h"
#include "model/Keychain.h"
#include "model/KeyringPeer.h"
#include "store/SentFooter.h"

#include <QTemporaryDir>

using namespace solvane;
using namespace solvane::test;
using namespace solvane::testing;

namespace {

// One Dovecot user for IMAP, the same name as the SMTP login (the test SMTP server takes any
// login with its one password, which lives in the keyring as the account's password).
struct SendFixture {
    // The order of these members matters: the user is created through dovecot, so dovecot has to
    // be initialised first.
    Dovecot dovecot;
    Dovecot::User user = dovecot.freshUser();
    // Dereferenced without a check because initTestCase ends the run when load() finds nothing.
    SMTPPeer smtp = *SMTPPeer::load();
    Account account;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;

    // The two passwords fail independently: imapPassword replaces only what the IMAP login uses,
    // and storePassword = false leaves the keyring without the one needed for SMTP.
    explicit SendFixture(bool savesSentMail, std::optional<QString> imapPassword = std::nullopt,
                         bool storePassword = true)
    {
        account = localAccount(dovecot.port, user.name);
        account.imap.host = QStringLiteral("localhost");
        // The address differs from the login name, which is the bare user name.
        account.email = user.name + QStringLiteral("@example.org");
        account.smtp = ServerSettings{QStringLiteral("localhost"), smtp.tls, ConnectionSecurity::tls};
        account.savesSentMail = savesSentMail;
        if (storePassword)
            QVERIFY(!Keychain::savePassword(smtp.password, account.id));
        QVERIFY(!MailCache::saveAccounts({account}));
        preferences = std::make_unique<Preferences>();
        // On for every test here, so whether a footer appears depends on the last argument of
        // send.
        preferences->setAddSignature(true);
        MailStore::Environment environment;
        const QString pw = imapPassword.value_or(user.password);
        // Captured by value, because the store calls this long after the constructor has returned.
        environment.passwords = [pw](const QUuid &) { return std::optional<QString>(pw); };
        environment.timeout = 20;
        store = std::make_unique<MailStore>(preferences.get(), false, environment);
    }
    // The keyring outlives the test, unlike the temporary home, so the entry has to be removed by
    // hand.
    ~SendFixture() { Keychain::deletePassword(account.id); }

    // Asks Dovecot and not the store, so it shows what was really filed.
    qint64 sentCount() const { return dovecot.status(user.name, QStringLiteral("Sent"), QStringLiteral("messages")); }
    // Returns the flags of all messages in the mailbox as one text, good enough for a search while
    // the mailbox holds a single message.
    QByteArray flags(const QString &mailbox) const
    {
        return dovecot.doveadm({QStringLiteral("-f"), QStringLiteral("flow"), QStringLiteral("fetch"),
                                QStringLiteral("-u"), user.name, QStringLiteral("flags"),
                                QStringLiteral("mailbox"), mailbox, QStringLiteral("ALL")});
    }
    // One recipient of each kind, so a test can check that the Bcc address is in the envelope and
    // nowhere in the message.
    OutgoingMessage message(const QString &subject) const
    {
        OutgoingMessage m;
        m.from = MailAddress{QStringLiteral("Test User"), account.email};
        m.to = {MailAddress{QStringLiteral("Ann"), QStringLiteral("ann@example.org")}};
        m.cc = {MailAddress{std::nullopt, QStringLiteral("cc@example.org")}};
        m.bcc = {MailAddress{std::nullopt, QStringLiteral("hidden@example.org")}};
        m.subject = subject;
        m.body = QStringLiteral("Hello there\n");
        return m;
    }
};

} // namespace

class TestStoreSend : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase();
    void init() { clearCacheFolder(); }
    void replyArrivesIsFiledAndMarksTheOriginal();
    void providerThatFilesSentMailGetsNoCopy();
    void missingPasswordSendsNothing();
    void failedSentCopyIsTheAccountsProblem();
    void submissionLogin_data();
    void submissionLogin();
};

// Each missing peer stops the run here with its own message, before a fixture tries to use it.
void TestStoreSend::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("SOLVANE_EXTRA_CA_CERTS", caCertificate().toUtf8());
    QVERIFY2(Dovecot().valid(), "the dovecot fixture has not run");
    QVERIFY2(SMTPPeer::load(), "the smtp fixture has not run");
    QVERIFY2(keyringpeer::use(QStringLiteral("unlocked")), "the keyring fixture is not running");
}

void TestStoreSend::replyArrivesIsFiledAndMarksTheOriginal()
{
    // False means the provider keeps no copy of its own, so the store has to file one in Sent.
    SendFixture f(false);
    QVERIFY(!f.user.name.isEmpty());
    QVERIFY(f.dovecot.save(f.user.name, QStringLiteral("INBOX"),
                           rawMessage("ann@example.org", "Question", "Can you?")));
    // The original has to come from a real sync: only then does the summary point at a message on
    // which the server can set the answered flag.
    QVERIFY(runToEnd(f.store->sync(f.account.id, {MailboxKind::inbox})).done);
    const QList<MessageSummary> inbox = f.store->snapshots().value(f.account.id).messages.value(MailboxKind::inbox);
    QCOMPARE(inbox.size(), 1);
    const MessageSummary original = inbox.at(0);

    // Passing the original makes this a reply; the final true asks for the footer.
    const Outcome<void> sent = runToEnd(f.store->send(f.message(QStringLiteral("Re: Question")), f.account, original, true));
    QVERIFY(sent.done);
    QCOMPARE(sent.error, std::nullopt);
    // Answered locally at once.
    QVERIFY(f.store->message(original.id())->isAnswered);

    // Looked up by login name, and the user is fresh, so mail from other tests is not counted.
    const QList<SMTPPeer::Received> received = f.smtp.received(f.user.name);
    QCOMPARE(received.size(), 1);
    const QJsonObject envelope = received[0].envelope;
    QCOMPARE(envelope.value(QLatin1String("mail_from")).toString(), f.account.email);
    // The Bcc recipient must be here, or the mail would not reach them, while the bytes checked
    // next must not name them.
    QCOMPARE(envelope.value(QLatin1String("rcpt_tos")).toVariant().toStringList(),
             (QStringList{QStringLiteral("ann@example.org"), QStringLiteral("cc@example.org"),
                          QStringLiteral("hidden@example.org")}));
    const QByteArray bytes = received[0].bytes;
    QVERIFY(!bytes.contains("hidden@example.org"));
    QVERIFY(bytes.contains("Sent with Solvane"));

    // The copy lands in Sent, with the very bytes that went out, and shows after the Sent sync.
    QTRY_COMPARE_WITH_TIMEOUT(f.sentCount(), 1, 15000);
    // Waits separately from the count above: the server has the copy first, and the store's list
    // follows with its next sync of Sent.
    QTRY_COMPARE_WITH_TIMEOUT(f.store->snapshots().value(f.account.id).messages.value(MailboxKind::sent).size(), 1, 15000);
    const QByteArray copy = f.dovecot.doveadm({QStringLiteral("fetch"), QStringLiteral("-u"), f.user.name,
                                               QStringLiteral("text"), QStringLiteral("mailbox"), QStringLiteral("Sent"),
                                               QStringLiteral("ALL")});
    QVERIFY(copy.contains("Subject: Re: Question"));
    QVERIFY(!copy.contains("hidden@example.org"));
    // The flag reaches the server in the background, after send has already finished, hence the
    // wait. The local flag above needed none.
    QTRY_VERIFY_WITH_TIMEOUT(f.flags(QStringLiteral("INBOX")).contains("\\Answered"), 15000);
    QVERIFY(f.store->problems().isEmpty());
}

void TestStoreSend::providerThatFilesSentMailGetsNoCopy()
{
    SendFixture f(true);
    const Outcome<void> sent = runToEnd(f.store->send(f.message(QStringLiteral("New")), f.account, std::nullopt, false));
    QCOMPARE(sent.error, std::nullopt);
    QCOMPARE(f.smtp.received(f.user.name).size(), 1);
    // The preference is on, but false was passed to send, and that wins.
    QVERIFY(!f.smtp.received(f.user.name).at(0).bytes.contains("Sent with Solvane"));
    // The Sent sync still runs (its list appears), but nothing was appended.
    QTRY_VERIFY_WITH_TIMEOUT(f.store->snapshots().value(f.account.id).messages.contains(MailboxKind::sent), 15000);
    QCOMPARE(f.sentCount(), 0);
}

void TestStoreSend::missingPasswordSendsNothing()
{
    // The IMAP password still works here; only the keyring entry for SMTP is absent.
    SendFixture f(false, std::nullopt, false);
    const Outcome<void> sent = runToEnd(f.store->send(f.message(QStringLiteral("Nope")), f.account, std::nullopt, true));
    QCOMPARE(sent.error, std::optional<QString>(MailError::missingPassword().errorDescription()));
    QVERIFY(f.smtp.received(f.user.name).isEmpty());
    // There is no event to wait for when nothing should happen, so a pause gives a wrongly filed
    // copy time to show up.
    QTest::qWait(200);
    QCOMPARE(f.sentCount(), 0);
    // A send that fails outright is reported to its caller and not also as a problem of the
    // account.
    QVERIFY(f.store->problems().isEmpty());
}

void TestStoreSend::failedSentCopyIsTheAccountsProblem()
{
    // The IMAP side refuses the login: the submission succeeds, the copy cannot be filed.
    SendFixture f(false, QStringLiteral("wrong password"));
    const Outcome<void> sent = runToEnd(f.store->send(f.message(QStringLiteral("Out anyway")), f.account, std::nullopt, true));
    QVERIFY(sent.done);
    // The caller sees success, since the mail has left and an error could lead to sending it
    // twice. The lost copy turns up later under the account's id in problems().
    QCOMPARE(sent.error, std::nullopt);
    QCOMPARE(f.smtp.received(f.user.name).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(f.store->problems().value(f.account.id).startsWith(
                                 QLatin1String("The message was sent, but its copy could not be saved in Sent: ")),
                             15000);
    QCOMPARE(f.sentCount(), 0);
}

void TestStoreSend::submissionLogin_data()
{
    QTest::addColumn<Provider::ID>("provider");
    QTest::addColumn<bool>("loginIsAddress");
    QTest::newRow("iCloud signs in with the address") << Provider::ID::icloud << true;
    QTest::newRow("Gmail signs in with the user name") << Provider::ID::gmail << false;
    QTest::newRow("Yahoo signs in with the user name") << Provider::ID::yahoo << false;
}

void TestStoreSend::submissionLogin()
{
    QFETCH(Provider::ID, provider);
    QFETCH(bool, loginIsAddress);
    SendFixture f(true);
    // A changed copy handed straight to send; the store's own account stays as the fixture saved
    // it. The copy keeps the id, and with it the keyring entry.
    Account account = f.account;
    account.provider = provider;
    // The test server takes any login without "@" and refuses every address: which of the two
    // was sent shows in the answer.
    account.username = SMTPPeer::uniqueLogin(QStringLiteral("login"));
    // Only the address contains "@", so a login with the address is refused and one with the user
    // name is accepted.
    account.email = account.username + QStringLiteral("@icloud.com");
    QVERIFY(!Keychain::savePassword(f.smtp.password, account.id));
    const Outcome<void> sent = runToEnd(f.store->send(f.message(QStringLiteral("Login")), account, std::nullopt, false));
    Keychain::deletePassword(account.id);
    QVERIFY(sent.done);
    if (loginIsAddress) {
        // The refusal is the proof here: a login with the bare user name would have gone through.
        QVERIFY(sent.error);
        QVERIFY2(sent.error->startsWith(QLatin1String("The server didn't accept the email or password.")),
                 qPrintable(*sent.error));
        QVERIFY(f.smtp.received(account.username).isEmpty());
    } else {
        QCOMPARE(sent.error, std::nullopt);
        const QList<SMTPPeer::Received> received = f.smtp.received(account.username);
        QCOMPARE(received.size(), 1);
        // The server records the login it was given, which confirms the user name directly.
        QCOMPARE(received[0].envelope.value(QLatin1String("login")).toString(), account.username);
    }
}

QTEST_GUILESS_MAIN(TestStoreSend)
#include "tst_storesend.moc"
