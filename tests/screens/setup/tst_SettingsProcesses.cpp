// The settings page against real programs: removing an inbox against the keyring, the file
// system and the test mail server; the copied command line pasted into a POSIX shell with a
// hostile executable path; the permission switch read by a running server-mode process at
// each of its calls.
#include "Peers.h"
#include "model/Account.h"
#include "model/Keychain.h"
#include "model/KeyringPeer.h"
#include "model/MailCache.h"
#include "model/Preferences.h"
#include "screens/setup/ClaudeSection.h"
#include "screens/setup/SettingsInboxRow.h"
#include "screens/setup/SettingsPage.h"
#include "store/MailStore.h"
#include "support/PrivateHome.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;

namespace {

// The reply line with this id, reading as much as it takes (bounded, not timed).
QJsonObject replyTo(QProcess &process, int id, QByteArray &buffer)
{
    // Each round waits up to five seconds for new output, so a silent process ends the loop at its
    // first failed wait, and a chatty one after 200 reads.
    for (int round = 0; round < 200; ++round) {
        qsizetype end;
        // Complete lines already buffered are used up before any waiting. What follows the
        // matching line stays in the caller's buffer for the next call, so the same buffer has to
        // be passed for the whole life of the process.
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QJsonObject reply = QJsonDocument::fromJson(buffer.left(end)).object();
            buffer.remove(0, end + 1);
            // Lines with another id are dropped, so replies must be asked for in the order they
            // arrive. A line that is not a JSON object reads as id 0, which is why the requests
            // are numbered from 1.
            if (reply.value("id").toInt() == id)
                return reply;
        }
        if (!process.waitForReadyRead(5000))
            break;
        buffer += process.readAllStandardOutput();
    }
    return {};
}

// A call's text: its first content block (a tool's failure comes back the same way).
// The keyring items of an account, as the desktop's own tool finds them.
QByteArray keyringItems(const QUuid &id)
{
    // Both output streams are joined, so a match is found whichever one the tool prints it to. If
    // the tool cannot start, the result is empty and looks just like a missing item.
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"),
                                               QStringLiteral("service"), QStringLiteral("app.solvane.mac"),
                                               QStringLiteral("account"), Keychain::accountText(id)});
    tool.waitForFinished();
    return tool.readAllStandardOutput() + tool.readAllStandardError();
}

Account account(const QString &email)
{
    // The servers set here are starting values; a test that uses the mail server replaces imap
    // with the fixture's port, and smtp keeps these.
    Account account;
    account.id = QUuid::createUuid();
    account.email = email;
    account.username = email;
    account.imap = ServerSettings{QStringLiteral("127.0.0.1"), 1, ConnectionSecurity::tls};
    account.smtp = account.imap;
    return account;
}

QString callText(const QJsonObject &reply)
{
    // A protocol error carries its message directly, while a tool's answer lies in the result's
    // content. Missing keys read as empty values, so the empty object that replyTo gives on
    // failure comes out as an empty string.
    if (reply.contains("error"))
        return reply.value("error").toObject().value("message").toString();
    return reply.value("result").toObject().value("content").toArray().at(0).toObject().value("text").toString();
}

} // namespace

class TestSettingsProcesses : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Sets up the private home and the environment for the server process started later, so
        // that both processes work on the same settings and accounts. The bus address inserted
        // below goes into that copy and does not change this process's own environment.
        QVERIFY(testing::usePrivateHome(home, environment));
        // No keyring: nothing here reads a password.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    }

    void removingAnInboxForgetsItsPasswordAndCopies()
    {
        QVERIFY2(keyringpeer::use("unlocked"), "the keyring fixture is not running");
        // The inbox that goes is a real mailbox on the test server, with mail in it.
        testing::Dovecot dovecot;
        QVERIFY2(dovecot.valid(), "the dovecot fixture has not run");
        const testing::Dovecot::User user = dovecot.freshUser();
        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), "From: a@example.org\r\nSubject: Stays\r\n\r\nHi\r\n"));
        // The address has a domain, but the server knows the user by the bare name, so the login
        // name is set separately.
        Account gone = account(user.name + QStringLiteral("@example.test"));
        gone.username = user.name;
        gone.imap = ServerSettings{QStringLiteral("127.0.0.1"), dovecot.port, ConnectionSecurity::tls};
        const Account kept = account(QStringLiteral("kept@example.test"));
        // The save functions return something that tests as true on failure, hence the negation.
        QVERIFY(!Keychain::savePassword(user.password, gone.id));
        QVERIFY(!Keychain::savePassword(QStringLiteral("second secret"), kept.id));
        // The accounts must be on disk before the store is built, as it starts with what it loads
        // from there.
        QVERIFY(!MailCache::saveAccounts({gone, kept}));
        // Both accounts get a local copy, so the checks below can tell removing one folder from
        // emptying the whole cache.
        for (const Account &a : {gone, kept}) {
            QVERIFY(QDir().mkpath(MailCache::messageFolder(a.id)));
            QFile copy(MailCache::messageFolder(a.id) + QStringLiteral("/1.eml"));
            QVERIFY(copy.open(QIODevice::WriteOnly));
            copy.write("Subject: kept here\r\n\r\nbody\r\n");
        }
        // Shows first that the password can be found at all. Without this, its absence later would
        // also pass with a missing tool or a wrong lookup.
        QVERIFY(keyringItems(gone.id).contains(user.password.toUtf8()));

        Preferences preferences;
        MailStore store(&preferences, false);
        QCOMPARE(store.accounts().size(), 2);
        SettingsPage page;
        page.setStore(&store);
        SettingsInboxRow *row = page.inboxRow(gone.id.toString(QUuid::WithoutBraces));
        QVERIFY(row);
        row->setConfirmsRemoval(true);
        row->remove();

        // The list must have changed as soon as remove() returns, whereas the keyring is polled,
        // since its item may go a little later.
        QCOMPARE(page.accountIDs(), QStringList{kept.id.toString(QUuid::WithoutBraces)});
        QTRY_VERIFY(!keyringItems(gone.id).contains(user.password.toUtf8()));
        QVERIFY(keyringItems(kept.id).contains("second secret"));
        QVERIFY(!QDir(MailCache::messageFolder(gone.id)).exists());
        QVERIFY(QDir(MailCache::messageFolder(kept.id)).exists());
        // Pending writes have to finish first, or the load below could still read the list from
        // before the removal.
        MailCache::waitForWrites();
        const QList<Account> saved = MailCache::loadAccounts().accounts;
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().id, kept.id);
        // Its mail stays on the server.
        QCOMPARE(dovecot.status(user.name, QStringLiteral("INBOX"), QStringLiteral("messages")), 1);
        store.removeAccount(kept.id);
    }

    // An inbox's row spins while that inbox is checked on the server, and only that one's.
    void rowSpinsWhileItsInboxSyncs()
    {
        QVERIFY2(keyringpeer::use("unlocked"), "the keyring fixture is not running");
        testing::Dovecot dovecot;
        QVERIFY2(dovecot.valid(), "the dovecot fixture has not run");
        // This test connects over TLS, so the fixture's certificate setting must be in the
        // environment before the sync starts.
        qputenv("SOLVANE_EXTRA_CA_CERTS", testing::caCertificate().toUtf8());
        const testing::Dovecot::User user = dovecot.freshUser();
        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), "From: a@example.org\r\nSubject: New\r\n\r\nHi\r\n"));
        Account checked = account(user.name + QStringLiteral("@example.test"));
        checked.username = user.name;
        checked.imap = ServerSettings{QStringLiteral("localhost"), dovecot.port, ConnectionSecurity::tls};
        const Account idle = account(QStringLiteral("idle@example.test"));
        QVERIFY(!Keychain::savePassword(user.password, checked.id));
        QVERIFY(!MailCache::saveAccounts({checked, idle}));

        Preferences preferences;
        MailStore store(&preferences, false);
        SettingsPage page;
        page.setStore(&store);
        SettingsInboxRow *row = page.inboxRow(checked.id.toString(QUuid::WithoutBraces));
        SettingsInboxRow *other = page.inboxRow(idle.id.toString(QUuid::WithoutBraces));
        QVERIFY(row && other);
        QVERIFY(!row->syncing());
        // Both rows' changes are recorded, so that a brief flicker during the sync is noticed and
        // not just the state at the end.
        QList<bool> seen, seenByOther;
        connect(row, &SettingsInboxRow::syncingChanged, this, [&] { seen << row->syncing(); });
        connect(other, &SettingsInboxRow::syncingChanged, this, [&] { seenByOther << other->syncing(); });

        // A QCoro task runs at once up to its first suspension, so the row must already be syncing
        // when the call returns. The task is kept so that its end can be polled while the event
        // loop runs.
        QCoro::Task<void> sync = store.sync(checked.id, {MailboxKind::inbox});
        QVERIFY(row->syncing());
        QVERIFY(!other->syncing());
        QTRY_VERIFY_WITH_TIMEOUT(sync.isReady(), 60000);
        QVERIFY(!row->syncing());
        // The first change must switch the spinner on and the last one off; how many come between
        // is left open.
        QCOMPARE(seen.first(), true);
        QCOMPARE(seen.last(), false);
        QVERIFY(!seenByOther.contains(true));
        QCOMPARE(row->problem(), QString()); // the check went through
        QCOMPARE(store.snapshots().value(checked.id).messages.value(MailboxKind::inbox).size(), 1);
        store.removeAccount(checked.id);
        store.removeAccount(idle.id);
    }

    // Each folder name holds a command that would create a file called "made" if the shell
    // interpreted it. Unquoted, the third one would split at its semicolons and run "touch made"
    // by itself.
    void pastedCommandRunsOnlyTheProgram_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("command substitution") << "a $(touch made) b";
        QTest::newRow("backticks and quotes") << "it's \"`touch made`\"";
        QTest::newRow("variable and semicolon") << "x;touch made;$HOME";
    }

    void pastedCommandRunsOnlyTheProgram()
    {
        QFETCH(QString, folder);
        QTemporaryDir root;
        const QString dir = root.filePath(folder);
        QVERIFY(QDir().mkpath(dir));
        const QString program = dir + QStringLiteral("/solvane");
        const QString marker = root.filePath(QStringLiteral("ran"));
        {
            // The inner scope closes the script before it is run: its text must be flushed, and
            // Linux refuses to execute a file still open for writing.
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // Writes one argument per line to the marker file, so a wrongly split or an extra
            // argument would show up as another line.
            script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$MARKER\"\n");
        }
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // The assistant's command stands in as a shell function that runs what follows "--".
        const QString line = ClaudeSection::claudeCodeCommand(program);
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MARKER"), marker);
        shell.setProcessEnvironment(env);
        // A relative "touch made" would land in this folder, inside the tree searched at the end.
        shell.setWorkingDirectory(root.path());
        // The function drops words up to and including "--" and runs the rest with its word
        // boundaries kept, so a correctly quoted path arrives as one word followed by --mcp.
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("claude() { while [ \"$1\" != -- ]; do shift; done; shift; \"$@\"; }\n") + line});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.exitCode(), 0);

        QFile ran(marker);
        QVERIFY2(ran.open(QIODevice::ReadOnly), "the program did not run");
        QCOMPARE(ran.readAll(), QByteArray("--mcp\n"));
        // The filter matches whole names of files, so the test folder, whose own name contains
        // "made", is no false hit.
        QDirIterator it(root.path(), {QStringLiteral("made")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), "the folder name ran as a command");
    }

    void permissionSwitchReachesARunningServer()
    {
        QVERIFY(!MailCache::saveAccounts({account(QStringLiteral("ada@example.test"))}));
        Preferences preferences;
        preferences.setClaudeCanChangeMail(false);

        QProcess server;
        server.setProcessEnvironment(environment);
        server.start(QStringLiteral(SOLVANE_EXECUTABLE), {QStringLiteral("--mcp")});
        QVERIFY(server.waitForStarted());
        QByteArray buffer;
        // Messages are single lines ended by a newline. The handshake is answered before the first
        // tool call is sent.
        server.write(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})" "\n");
        QVERIFY(!replyTo(server, 1, buffer).isEmpty());

        // Must equal the server's wording to the letter; a changed text there makes the two "off"
        // calls fail here.
        const QString refusal = QStringLiteral(
            "Solvane only lets Claude read mail. To let it archive, star and mark mail, turn on "
            "\"Let Claude archive, star and mark mail\" in Solvane's Settings.");
        // Off, on, off again while the server runs: each call sees the setting as it is now.
        int id = 2;
        // The calls get ids 2, 3 and 4, following the handshake's 1. No message has the id they
        // name, so the permitted call gets some other answer than the refusal.
        for (bool allowed : {false, true, false}) {
            preferences.setClaudeCanChangeMail(allowed);
            server.write(QByteArray(R"({"jsonrpc":"2.0","id":)") + QByteArray::number(id)
                         + R"(,"method":"tools/call","params":{"name":"star_message","arguments":{"id":"no-such-message"}}})" "\n");
            const QString text = callText(replyTo(server, id, buffer));
            // An empty text also differs from the refusal and would pass as permitted, so a
            // missing reply is ruled out first.
            QVERIFY2(!text.isEmpty(), "no reply");
            QCOMPARE(text == refusal, !allowed);
            ++id;
        }
        // The end of its input is the server's signal to quit; it must do so by itself.
        server.closeWriteChannel();
        QVERIFY(server.waitForFinished());
    }

private:
    QTemporaryDir home;
    QProcessEnvironment environment;
};

QTEST_GUILESS_MAIN(TestSettingsProcesses)
#include "tst_SettingsProcesses.moc"
