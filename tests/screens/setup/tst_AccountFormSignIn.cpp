// The account form's connection check against the real servers: the test Dovecot with the
// test CA, the test keyring, and scripted TLS peers for certificate trouble.
#include "FakeSetupModel.h"
#include "SetupTestSupport.h"
#include "Peers.h"
#include "ScriptedServer.h"
#include "model/KeyringPeer.h"

#include "model/Keychain.h"
#include "model/MailCache.h"
#include "model/Preferences.h"
#include "screens/setup/AccountForm.h"
#include "store/MailStore.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using solvane::testing::Dovecot;
using solvane::testing::ScriptedServer;

namespace {

// An upper bound in milliseconds, not a delay: the waits below return as soon as their condition
// holds, so a good run never spends it.
constexpr int signInWait = 60000;

// Asks secretTool for the item by its two attributes instead of reading it back through Keychain.
// Only the account text comes from Keychain, so a change to that text moves the lookup along with
// it.
QString keyringItem(const QUuid &id)
{
    return keyringpeer::secretTool({QStringLiteral("lookup"), QStringLiteral("service"),
                                    QStringLiteral("app.solvane.mac"), QStringLiteral("account"),
                                    Keychain::accountText(id)});
}

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    // Listening on port 0 makes the system pick a free port. The number has to be read before
    // close(), because a server that isn't listening reports port 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Each test makes a form with dovecotForm(), starts connect() and waits in the event loop for the
// outcome. It then compares what the form says with what reached the store, the fake model and, in
// some tests, the keyring and the accounts file. The home and the preferences last for the whole
// run, while init() renews the store and the model's record before each test and each data row.
class TestAccountFormSignIn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void rightPasswordAddsTheAccount();
    void failuresGiveTheirSentence_data();
    void failuresGiveTheirSentence();
    void secondConnectWhileTheFirstRunsIsRefused();
    void addressAddedDuringTheCheckIsNotAddedTwice();
    void signInAfterTheFormIsGoneLeavesTheCurrentPageAlone();
    void failureAfterTheFormIsGoneIsDropped();

private:
    // A form for `user` on the test Dovecot under "Other".
    std::unique_ptr<AccountForm> dovecotForm(const Dovecot::User &user, const QString &password);

    // Members are destroyed in reverse order, so the store goes before the preferences it was
    // given a pointer to, and the directory goes last.
    QTemporaryDir home;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    test::FakeSetupModel model;
};

// The temporary home comes first, so that Preferences is made with it in place. If a check fails
// here, Qt Test runs none of the tests.
void TestAccountFormSignIn::initTestCase()
{
    QVERIFY(test::useTemporaryHome(home));
    QVERIFY2(keyringpeer::use(QStringLiteral("unlocked")), "the keyring fixture has not run");
    QVERIFY2(Dovecot().valid(), "the dovecot fixture has not run");
    // Has to be set before a form connects: the test Dovecot's certificate belongs to the test CA,
    // which the system doesn't know.
    qputenv("SOLVANE_EXTRA_CA_CERTS", solvane::testing::caCertificate().toUtf8());
    preferences = std::make_unique<Preferences>();
}

void TestAccountFormSignIn::init()
{
    // The order matters: the old store goes before its accounts file is removed, and the new one
    // is made afterwards, so it can't find an account from the test before.
    store.reset();
    QFile::remove(MailCache::accountsPath());
    store = std::make_unique<MailStore>(preferences.get(), false);
    model.calls.clear();
    model.toasts.clear();
    // Stands for the add page being open. A sign-in that closes the page is recorded as
    // "addingAccount=false"; one that leaves it alone keeps this true.
    model.adding = true;
}

// Fills in a form without connecting it, so a test can still spoil one setting. The form gets
// plain pointers to the store and the model, and both outlive it. The login name is set apart from
// the address because the address adds a domain to the Dovecot user's name.
std::unique_ptr<AccountForm> TestAccountFormSignIn::dovecotForm(const Dovecot::User &user,
                                                                const QString &password)
{
    auto form = std::make_unique<AccountForm>();
    form->setStore(store.get());
    form->setModel(&model);
    form->setProvider(Provider::ID::other);
    form->setEmail(user.name + QStringLiteral("@example.org"));
    form->editUsername(user.name);
    form->setPassword(password);
    form->setImapHost(QStringLiteral("localhost"));
    form->setImapPort(QString::number(Dovecot().port));
    form->setSmtpHost(QStringLiteral("localhost"));
    return form;
}

void TestAccountFormSignIn::rightPasswordAddsTheAccount()
{
    Dovecot dovecot;
    const Dovecot::User user = dovecot.freshUser();
    // Saved before the sign-in, so the one inbox message expected in the snapshot below can come
    // from the first fetch.
    QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"),
                         "From: a@example.org\r\nSubject: Welcome\r\n\r\nHi\r\n"));
    auto form = dovecotForm(user, user.password);
    QVERIFY(form->canConnect());
    form->connect();
    // connect() returns while the check is still running; the answer arrives through the event
    // loop, which the wait below keeps turning.
    QVERIFY(form->connecting());
    form->connect(); // a second press while connecting does nothing
    QTRY_VERIFY_WITH_TIMEOUT(!form->connecting(), signInWait);

    QVERIFY2(!form->hasError(), qPrintable(form->error()));
    QCOMPARE(store->accounts().size(), 1);
    const Account account = store->accounts().first();
    QCOMPARE(account.email, user.name + QStringLiteral("@example.org"));
    // The password is filed under the account's id. The accounts file read back below must hold
    // the same id, or the next start couldn't find the password.
    QCOMPARE(keyringItem(account.id), user.password);
    QCOMPARE(MailCache::loadAccounts().accounts.size(), 1);
    QCOMPARE(MailCache::loadAccounts().accounts.first().id, account.id);
    QCOMPARE(store->snapshots().value(account.id).messages.value(MailboxKind::inbox).size(), 1);
    // Compares the whole list, so the order counts, and so does the number: the second press above
    // would show up as repeated calls.
    QCOMPARE(model.calls, (QStringList{"addingAccount=false", "showPage(inbox)", "toast"}));
    QCOMPARE(model.toasts.first(), qMakePair(QStringLiteral("Added ") + account.email, 2.4));
    QVERIFY(store->refreshLoop());
}

// "where" names the one setting the test spoils. The rest of the form stays right, so the sentence
// can be traced to that cause.
void TestAccountFormSignIn::failuresGiveTheirSentence_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << "password"
        << "The server didn't accept that email and password. Check that mail apps (IMAP) are allowed in your mailbox's settings.";
    QTest::newRow("closed port") << "port" << "The server didn't answer. Check the server and port.";
    QTest::newRow("unknown host") << "host" << "Couldn't find that server. Check the server settings.";
    QTest::newRow("certificate for another host") << "certificate" << "The server's certificate is not trusted.";
}

void TestAccountFormSignIn::failuresGiveTheirSentence()
{
    QFETCH(QString, where);
    QFETCH(QString, message);
    Dovecot dovecot;
    const Dovecot::User user = dovecot.freshUser();
    std::unique_ptr<ScriptedServer> impostor;
    auto form = dovecotForm(user, where == QLatin1String("password") ? QStringLiteral("wrong") : user.password);
    if (where == QLatin1String("port")) {
        form->setImapPort(QString::number(closedPort()));
    } else if (where == QLatin1String("host")) {
        // Names under .invalid are reserved never to resolve, so the lookup fails on any network.
        form->setImapHost(QStringLiteral("no-such-host.invalid"));
    } else if (where == QLatin1String("certificate")) {
        // The form still asks for localhost and only its port changes, so the server it reaches
        // shows a certificate made for another name. The impostor is declared before the form and
        // therefore outlives it.
        impostor = std::make_unique<ScriptedServer>(
            ScriptedServer::conversation("S: * OK hi"),
            ScriptedServer::TLS{testing::serverCertificate("wronghost"), testing::serverKey("wronghost")});
        impostor->begin();
        form->setImapPort(QString::number(impostor->port()));
    }
    form->connect();
    QTRY_VERIFY_WITH_TIMEOUT(!form->connecting(), signInWait);
    QCOMPARE(form->error(), message);
    // A failed check leaves nothing behind: no account in memory, no accounts file and no call to
    // the model.
    QVERIFY(store->accounts().isEmpty());
    QVERIFY(!QFile::exists(MailCache::accountsPath()));
    QVERIFY(model.calls.isEmpty());
    if (impostor)
        impostor->finish();
}

void TestAccountFormSignIn::secondConnectWhileTheFirstRunsIsRefused()
{
    Dovecot dovecot;
    const Dovecot::User user = dovecot.freshUser();
    auto first = dovecotForm(user, user.password);
    first->connect();
    // The user went back and picked the service again: a fresh form, the first check still on.
    auto second = dovecotForm(user, user.password);
    // The same address in capitals must count as the same account. The refusal then quotes the
    // second form's own spelling.
    second->setEmail(second->email().toUpper());
    second->connect();
    QTRY_VERIFY_WITH_TIMEOUT(!first->connecting() && !second->connecting(), signInWait);
    QVERIFY2(!first->hasError(), qPrintable(first->error()));
    QCOMPARE(second->error(), second->email() + QStringLiteral(" is already in Solvane."));
    QCOMPARE(store->accounts().size(), 1);
    QCOMPARE(MailCache::loadAccounts().accounts.size(), 1);
}

void TestAccountFormSignIn::addressAddedDuringTheCheckIsNotAddedTwice()
{
    Dovecot dovecot;
    const Dovecot::User user = dovecot.freshUser();
    auto form = dovecotForm(user, user.password);
    // The account this form would add. The copy made below differs in its id and in the case of
    // its address, so the id tells which of the two the store kept.
    const Account candidate = form->newAccount();
    form->connect();
    QVERIFY(form->connecting());
    Account meanwhile = candidate;
    meanwhile.id = QUuid::createUuid();
    meanwhile.email = candidate.email.toUpper();
    // The event loop hasn't run since connecting() was seen to be true, so this account is in the
    // store before the sign-in can report back.
    store->setAccounts({meanwhile});
    QTRY_VERIFY_WITH_TIMEOUT(!form->connecting(), signInWait);
    QCOMPARE(form->error(), candidate.email + QStringLiteral(" is already in Solvane."));
    QCOMPARE(store->accounts().size(), 1);
    QCOMPARE(store->accounts().first().id, meanwhile.id);
    QVERIFY(store->sessions().isEmpty());
    QVERIFY(model.calls.isEmpty());
}

void TestAccountFormSignIn::signInAfterTheFormIsGoneLeavesTheCurrentPageAlone()
{
    Dovecot dovecot;
    const Dovecot::User user = dovecot.freshUser();
    auto form = dovecotForm(user, user.password);
    form->connect();
    form.reset(); // "All services", then another service's form is open
    // With the form gone there is no connecting() to ask, so the toast is the sign that the
    // sign-in has finished.
    QTRY_VERIFY_WITH_TIMEOUT(!model.toasts.isEmpty(), signInWait);
    QCOMPARE(store->accounts().size(), 1);
    QVERIFY(!keyringItem(store->accounts().first().id).isEmpty());
    QVERIFY(model.adding);
    // A sign-in with its form still open also records "addingAccount=false" and "showPage(inbox)".
    // Here the account is added but the page stays as it is.
    QCOMPARE(model.calls, QStringList{"toast"});
    QVERIFY(store->refreshLoop());
}

void TestAccountFormSignIn::failureAfterTheFormIsGoneIsDropped()
{
    Dovecot dovecot;
    const Dovecot::User user = dovecot.freshUser();
    auto gone = dovecotForm(user, QStringLiteral("wrong"));
    gone->connect();
    gone.reset();
    // The dropped failure gives no sign to wait for. A second failing sign-in, started later,
    // gives the first one time to end, and the empty call list then covers both.
    auto later = dovecotForm(dovecot.freshUser(), QStringLiteral("wrong"));
    later->connect();
    QTRY_VERIFY_WITH_TIMEOUT(!later->connecting(), signInWait);
    QVERIFY(later->hasError());
    QVERIFY(store->accounts().isEmpty());
    QVERIFY(model.calls.isEmpty());
}

QTEST_GUILESS_MAIN(TestAccountFormSignIn)
#include "tst_AccountFormSignIn.moc"
