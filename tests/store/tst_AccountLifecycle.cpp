// Adding, removing and editing accounts through the store, with the real keyring and files.
#include "FakeImapServer.h"
#include "Peers.h"
#include "SessionTestSupport.h"
#include "model/KeyringPeer.h"

#include "mail/MailError.h"
#include "model/Keychain.h"
#include "model/MailCache.h"
#include "model/Preferences.h"
#include "store/MailStore.h"

#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using namespace solvane::test;
using solvane::testing::Dovecot;

namespace {

// Asks the keyring itself through the peer's lookup tool, so the tests check the stored password
// without relying on Keychain's own reading. Keychain::accountText still supplies the account
// attribute, so the key has the same spelling. The tests take an empty answer as "no such item".
QString keychainItem(const QUuid &id)
{
    return keyringpeer::secretTool({QStringLiteral("lookup"), QStringLiteral("service"),
                                    QStringLiteral("app.solvane.mac"), QStringLiteral("account"),
                                    Keychain::accountText(id)});
}

Account dovecotAccount(const Dovecot &dovecot, const QString &username,
                       Provider::ID provider = Provider::ID::other)
{
    Account account = localAccount(dovecot.port, username, provider);
    account.imap.host = QStringLiteral("localhost");
    return account;
}

// The smallest message the tests need: two headers, a blank line and a body, with CRLF line ends.
// The subject goes in as it is, so a line break inside it would end the header early.
QByteArray mail(const char *subject)
{
    return QByteArray("From: a@example.org\r\nSubject: ") + subject + "\r\n\r\nHi\r\n";
}


// Returns the raw bytes, so a test can search for text that must not reach the disk. A file that
// can't be opened gives an empty array, which contains nothing; the add test therefore first
// proves through loadAccounts that the file has its two accounts.
QByteArray accountsFile()
{
    QFile file(MailCache::accountsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test builds its own MailStore, while the data folder and the preferences are shared by the
// whole run. Leftover snapshots of one test don't meet the next one's, because localAccount makes
// a new UUID each time; the accounts file has one fixed path and is removed in init().
class TestAccountLifecycle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void addSignsInStoresAndSyncsTheInbox();
    void addWithAWrongPasswordLeavesNoTrace();
    void removeDeletesEverythingAndKeepsTheOthersInOrder();
    void renameTrimsSpacesAndTabs_data();
    void renameTrimsSpacesAndTabs();
    void signatureLosesTrailingSpaceAndEmptyLines_data();
    void signatureLosesTrailingSpaceAndEmptyLines();
    void handSignatureIsSetAndRemoved();
    void demoModeChangesMemoryOnly();
    void hasFolderCountsOnlyKindsThatArrived();
    void resultsOfARemovedAccountAreDropped();

private:
    // Declared before the preferences, so it is destroyed after them and the folder outlives the
    // object that was created while the paths pointed into it.
    QTemporaryDir home;
    // A pointer because the object may be built only after initTestCase() has set the XDG
    // variables, which is later than the construction of this test class.
    std::unique_ptr<Preferences> preferences;
};

// A failed check here makes Qt Test skip the test functions, so a fixture that hasn't run shows up
// as one clear message instead of many connection failures.
void TestAccountLifecycle::initTestCase()
{
    QVERIFY(home.isValid());
    // Both variables must be set before Preferences is constructed, so that paths derived from
    // them lead into the temporary folder and not into the user's own data.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    preferences = std::make_unique<Preferences>();
    QVERIFY2(keyringpeer::use(QStringLiteral("unlocked")), "the keyring fixture has not run");
    // A throwaway object that just asks whether the fixture is there; the tests that need this
    // server create their own.
    QVERIFY2(Dovecot().valid(), "the dovecot fixture has not run");
    qputenv("SOLVANE_EXTRA_CA_CERTS", solvane::testing::caCertificate().toUtf8());
}

// Qt Test calls this before each test function and before each data row, so every row of the
// rename and signature tables starts without an accounts file. A file that doesn't exist is fine,
// since the result of remove is ignored.
void TestAccountLifecycle::init()
{
    QFile::remove(MailCache::accountsPath());
}

// Follows one successful add through every place it must leave a mark: the account list, the
// keyring, the accounts file, the session table and the inbox snapshot in memory and on disk.
void TestAccountLifecycle::addSignsInStoresAndSyncsTheInbox()
{
    Dovecot dovecot;
    const Dovecot::User user = dovecot.freshUser();
    QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), mail("first")));
    QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), mail("second")));
    MailStore store(preferences.get(), false);
    // An account that is already there shows that adding appends to the list and saves both. It is
    // never contacted here, so port 1 will do.
    Account existing = localAccount(1, QStringLiteral("earlier@example.org"));
    store.setAccounts({existing});
    // The server knows only the bare user name; this preset tries the local part too.
    const Account account = dovecotAccount(dovecot, user.name + QStringLiteral("@example.org"), Provider::ID::icloud);
    // runTask hands back a null exception pointer when the coroutine ended normally, hence the
    // negation.
    QVERIFY(!runTask(store.addAccount(account, user.password)));

    QCOMPARE(store.accounts().size(), 2);
    QCOMPARE(store.accounts().last().id, account.id);
    // The account went in with "<name>@example.org" but must be stored with the bare name the
    // server accepted, both here and in the file read back below. Otherwise later sign-ins would
    // start from the refused name.
    QCOMPARE(store.accounts().last().username, user.name);
    QCOMPARE(keychainItem(account.id), user.password);
    const MailCache::AccountsFile file = MailCache::loadAccounts();
    QCOMPARE(file.accounts.size(), 2);
    QCOMPARE(file.accounts.last().username, user.name);
    // The password belongs in the keyring alone; the accounts file must not contain its text.
    QVERIFY(!accountsFile().contains(user.password.toUtf8()));
    QVERIFY(store.sessions().contains(account.id));
    QVERIFY(!store.problems().contains(account.id));
    // Both messages saved before the add are present as soon as its task ends, so addAccount
    // includes the first inbox sync and doesn't leave it for later.
    QCOMPARE(store.snapshots().value(account.id).messages.value(MailboxKind::inbox).size(), 2);
    QCOMPARE(MailCache::loadSnapshot(account.id).messages.value(MailboxKind::inbox).size(), 2);
    QVERIFY(store.syncing().isEmpty());
}

// The user exists and just the password is wrong, so the failure comes from signing in. Nothing
// may be kept from such an attempt, in memory, in the keyring or on disk.
void TestAccountLifecycle::addWithAWrongPasswordLeavesNoTrace()
{
    Dovecot dovecot;
    const Dovecot::User user = dovecot.freshUser();
    MailStore store(preferences.get(), false);
    const Account account = dovecotAccount(dovecot, user.name);
    const auto error = mailErrorOf(runTask(store.addAccount(account, QStringLiteral("wrong"))));
    QVERIFY(error && error->kind == MailError::Kind::authentication);
    QVERIFY(store.accounts().isEmpty());
    QVERIFY(store.sessions().isEmpty());
    QVERIFY(store.snapshots().isEmpty());
    QVERIFY(keychainItem(account.id).isEmpty());
    // init() removed this file, so its absence shows that the failed add didn't write one.
    QVERIFY(!QFile::exists(MailCache::accountsPath()));
    QVERIFY(!QFile::exists(MailCache::snapshotPath(account.id)));
}

// Places the account between two others, fills each kind of storage for it, and then checks that
// one removeAccount call clears them all and leaves the neighbours in order.
void TestAccountLifecycle::removeDeletesEverythingAndKeepsTheOthersInOrder()
{
    Dovecot dovecot;
    const Dovecot::User user = dovecot.freshUser();
    QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), mail("kept on disk")));
    MailStore store(preferences.get(), false);
    const Account before = localAccount(1, QStringLiteral("before@example.org"));
    const Account after = localAccount(1, QStringLiteral("after@example.org"));
    store.setAccounts({before});
    const Account account = dovecotAccount(dovecot, user.name);
    QVERIFY(!runTask(store.addAccount(account, user.password)));
    // The add appended the account behind "before"; putting "after" behind it gives before,
    // account, after. Removing the middle one can then reveal a changed order.
    store.setAccounts(store.accounts() + QList<Account>{after});
    const MessageSummary summary = store.snapshots().value(account.id).messages.value(MailboxKind::inbox).first();
    // Stored under a summary that came from the real sync, so the file lands in the message folder
    // of this account that the removal must delete.
    QVERIFY(MailCache::saveMessage(mail("raw"), summary));
    store.setProblem(account.id, QStringLiteral("old trouble"));
    // Pending cache writes have to finish first, or the existence checks below could run before
    // the files are there.
    MailCache::waitForWrites();
    // These three checks make the later ones meaningful: something that never existed would also
    // pass as deleted.
    QVERIFY(QFile::exists(MailCache::messageURL(summary)));
    QVERIFY(QFile::exists(MailCache::snapshotPath(account.id)));
    QVERIFY(!keychainItem(account.id).isEmpty());

    store.removeAccount(account.id);
    QCOMPARE(store.accounts().size(), 2);
    QCOMPARE(store.accounts()[0].id, before.id);
    QCOMPARE(store.accounts()[1].id, after.id);
    QVERIFY(!store.snapshots().contains(account.id));
    QVERIFY(!store.sessions().contains(account.id));
    QVERIFY(!store.problems().contains(account.id));
    QVERIFY(keychainItem(account.id).isEmpty());
    QVERIFY(!QFile::exists(MailCache::snapshotPath(account.id)));
    QVERIFY(!QDir(MailCache::messageFolder(account.id)).exists());
    const MailCache::AccountsFile file = MailCache::loadAccounts();
    QCOMPARE(file.accounts.size(), 2);

    // An id that names no account changes nothing in memory.
    store.removeAccount(QUuid::createUuid());
    QCOMPARE(store.accounts().size(), 2);
}

// Only spaces and tabs are cut from the ends. QString::trimmed() would also take the line break
// off "Box\n", which has to stay. A name with nothing left becomes an unset nickname, not an empty
// string.
void TestAccountLifecycle::renameTrimsSpacesAndTabs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<QString>>("nickname");
    QTest::newRow("spaces around") << "  Work  " << std::optional<QString>(QStringLiteral("Work"));
    QTest::newRow("tabs around") << "\tHome\t" << std::optional<QString>(QStringLiteral("Home"));
    QTest::newRow("spaces only") << "   " << std::optional<QString>();
    QTest::newRow("line break inside kept") << "A\nB" << std::optional<QString>(QStringLiteral("A\nB"));
    QTest::newRow("line break at the end kept") << "Box\n" << std::optional<QString>(QStringLiteral("Box\n"));
}

// Compares the result in memory and again from the accounts file, so a rename that changes the
// list without saving it fails here.
void TestAccountLifecycle::renameTrimsSpacesAndTabs()
{
    QFETCH(QString, name);
    QFETCH(std::optional<QString>, nickname);
    MailStore store(preferences.get(), false);
    const Account account = localAccount(1, QStringLiteral("x@example.org"));
    store.setAccounts({account});
    store.rename(account.id, name);
    QCOMPARE(store.accounts().first().nickname, nickname);
    QCOMPARE(MailCache::loadAccounts().accounts.first().nickname, nickname);
}

// In the first row "Best,  " loses its two trailing spaces, "  Anna \t\r" keeps its indent but
// loses the space, tab and carriage return, and the empty lines after it vanish. Text with nothing
// but white space is stored as no signature at all.
void TestAccountLifecycle::signatureLosesTrailingSpaceAndEmptyLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("stored");
    using S = std::optional<QString>;
    QTest::newRow("trailing spaces and empty lines") << "Best,  \n  Anna \t\r\n\n\n" << S(QStringLiteral("Best,\n  Anna"));
    QTest::newRow("leading empty lines") << "\n\nHi\n" << S(QStringLiteral("Hi"));
    QTest::newRow("empty line inside kept") << "A\n\nB" << S(QStringLiteral("A\n\nB"));
    QTest::newRow("spaces and line breaks only") << " \n\t\n  " << S();
    QTest::newRow("empty") << "" << S();
}

void TestAccountLifecycle::signatureLosesTrailingSpaceAndEmptyLines()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, stored);
    MailStore store(preferences.get(), false);
    const Account account = localAccount(1, QStringLiteral("x@example.org"));
    store.setAccounts({account});
    store.setSignature(text, account.id);
    QCOMPARE(store.accounts().first().signature, stored);
    QCOMPARE(MailCache::loadAccounts().accounts.first().signature, stored);
}

void TestAccountLifecycle::handSignatureIsSetAndRemoved()
{
    MailStore store(preferences.get(), false);
    const Account account = localAccount(1, QStringLiteral("x@example.org"));
    store.setAccounts({account});
    HandSignature signature;
    // Just the eight-byte PNG signature, not a picture that could be decoded. The test therefore
    // relies on the bytes being stored as they are, without being read as an image.
    signature.png = QByteArray("\x89PNG\r\n\x1a\n", 8);
    signature.width = 120;
    signature.height = 40;
    store.setHandSignature(signature, account.id);
    QCOMPARE(MailCache::loadAccounts().accounts.first().handSignature, std::optional(signature));
    // Passing nullopt is how a signature is removed; it must disappear from the file as well as
    // from memory.
    store.setHandSignature(std::nullopt, account.id);
    QVERIFY(!store.accounts().first().handSignature);
    QVERIFY(!MailCache::loadAccounts().accounts.first().handSignature);
}

// The true given to the store turns demo mode on. The edits must still show in the account list,
// while the accounts file that init() removed must not come back.
void TestAccountLifecycle::demoModeChangesMemoryOnly()
{
    MailStore store(preferences.get(), true);
    const Account account = localAccount(1, QStringLiteral("x@example.org"));
    store.setAccounts({account});
    store.rename(account.id, QStringLiteral("Demo"));
    store.setSignature(QStringLiteral("Bye"), account.id);
    QCOMPARE(store.accounts().first().nickname, std::optional<QString>(QStringLiteral("Demo")));
    store.removeAccount(account.id);
    QVERIFY(store.accounts().isEmpty());
    QVERIFY(!QFile::exists(MailCache::accountsPath()));
}

// A kind counts as present once the snapshot has an entry for it, even an empty one, and the scope
// must also match an account. Sent has no entry here, and the gmail scope fails because the only
// account is a gmx one.
void TestAccountLifecycle::hasFolderCountsOnlyKindsThatArrived()
{
    MailStore store(preferences.get(), false);
    QVERIFY(!store.hasFolder(MailboxKind::inbox, MailScope::everything()));
    const Account account = localAccount(1, QStringLiteral("x@example.org"), Provider::ID::gmx);
    store.setAccounts({account});
    MailCache::FolderSnapshot snapshot;
    snapshot.messages.insert(MailboxKind::inbox, {});
    snapshot.messages.insert(MailboxKind::junk, {});  // no junk folder: an empty list still counts
    store.setSnapshot(account.id, snapshot);
    QVERIFY(store.hasFolder(MailboxKind::inbox, MailScope::account(account.id)));
    QVERIFY(store.hasFolder(MailboxKind::junk, MailScope::provider(Provider::ID::gmx)));
    QVERIFY(!store.hasFolder(MailboxKind::sent, MailScope::everything()));
    QVERIFY(!store.hasFolder(MailboxKind::inbox, MailScope::provider(Provider::ID::gmail)));
}

// Removes an account while its sync waits for a reply, then lets the reply through. The late
// result must not bring back the snapshot, a problem text or the file. The fake server is used
// because it can hold a reply until told to release it.
void TestAccountLifecycle::resultsOfARemovedAccountAreDropped()
{
    FakeImapServer server;
    server.addUser(QStringLiteral("late"), QStringLiteral("pw"));
    server.fillMailbox(QStringLiteral("INBOX"), 3);
    MailStore store(preferences.get(), false);
    const Account account = localAccount(server.port(), QStringLiteral("late"));
    QVERIFY(!runTask(store.addAccount(account, QStringLiteral("pw"))));
    MailCache::waitForWrites();
    QVERIFY(QFile::exists(MailCache::snapshotPath(account.id)));

    // Set after the add, because addAccount itself fetches the inbox and would otherwise be held
    // too.
    server.setHook([](const QString &line, int) {
        return line.contains(QLatin1String(" FETCH 1:")) ? FakeImapServer::Action::hold
                                                        : FakeImapServer::Action::answer;
    });
    server.clearLog();
    QCoro::Task<void> sync = store.sync(account.id, {MailboxKind::inbox});
    // Waits until the fetch has reached the server, so the removal surely falls in the middle of a
    // running operation and not before it.
    QTRY_COMPARE(server.commands(QStringLiteral(" FETCH 1:")).size(), 1);
    store.removeAccount(account.id);
    QVERIFY(!QFile::exists(MailCache::snapshotPath(account.id)));
    server.release();
    // Losing its account is no error for the sync: the task must end without throwing.
    QVERIFY(!runTask(std::move(sync)));

    QVERIFY(!store.snapshots().contains(account.id));
    QVERIFY(!store.problems().contains(account.id));
    QVERIFY(!QFile::exists(MailCache::snapshotPath(account.id)));
    // The session logged out only after the fetch it was running had ended.
    QTRY_VERIFY(!server.commands(QStringLiteral("LOGOUT")).isEmpty());
    const QStringList log = server.log();
    QVERIFY(log.last().endsWith(QLatin1String(" LOGOUT")));
    // The log was cleared before the sync, so one entry means that the interrupted fetch wasn't
    // started again after the removal.
    QCOMPARE(log.filter(QStringLiteral(" FETCH 1:")).size(), 1);
}

// Supplies an event loop without a GUI, which runTask and the QTRY macros need in order to wait.
// The moc include below it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAccountLifecycle)
#include "tst_AccountLifecycle.moc"
