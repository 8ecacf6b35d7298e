// The settings page against real programs: the copied command line pasted into a POSIX shell
// with a hostile executable path, and the permission switch read by a running server-mode
// process at each of its calls.
#include "screens/setup/ClaudeSection.h"
#include "model/Account.h"
#include "model/MailCache.h"
#include "model/Preferences.h"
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
    for (int round = 0; round < 200; ++round) {
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QJsonObject reply = QJsonDocument::fromJson(buffer.left(end)).object();
            buffer.remove(0, end + 1);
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
QString callText(const QJsonObject &reply)
{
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
        QVERIFY(testing::usePrivateHome(home, environment));
        // No keyring: nothing here reads a password.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    }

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
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$MARKER\"\n");
        }
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // The assistant's command stands in as a shell function that runs what follows "--".
        const QString line = ClaudeSection::claudeCodeCommand(program);
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MARKER"), marker);
        shell.setProcessEnvironment(env);
        shell.setWorkingDirectory(root.path());
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("claude() { while [ \"$1\" != -- ]; do shift; done; shift; \"$@\"; }\n") + line});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.exitCode(), 0);

        QFile ran(marker);
        QVERIFY2(ran.open(QIODevice::ReadOnly), "the program did not run");
        QCOMPARE(ran.readAll(), QByteArray("--mcp\n"));
        QDirIterator it(root.path(), {QStringLiteral("made")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), "the folder name ran as a command");
    }

    void permissionSwitchReachesARunningServer()
    {
        Account account;
        account.id = QUuid::createUuid();
        account.email = QStringLiteral("ada@example.test");
        account.username = account.email;
        account.imap = ServerSettings{QStringLiteral("127.0.0.1"), 1, ConnectionSecurity::tls};
        account.smtp = account.imap;
        QVERIFY(!MailCache::saveAccounts({account}));
        Preferences preferences;
        preferences.setClaudeCanChangeMail(false);

        QProcess server;
        server.setProcessEnvironment(environment);
        server.start(QStringLiteral(SOLVANE_EXECUTABLE), {QStringLiteral("--mcp")});
        QVERIFY(server.waitForStarted());
        QByteArray buffer;
        server.write(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})" "\n");
        QVERIFY(!replyTo(server, 1, buffer).isEmpty());

        const QString refusal = QStringLiteral(
            "Solvane only lets Claude read mail. To let it archive, star and mark mail, turn on "
            "\"Let Claude archive, star and mark mail\" in Solvane's Settings.");
        // Off, on, off again while the server runs: each call sees the setting as it is now.
        int id = 2;
        for (bool allowed : {false, true, false}) {
            preferences.setClaudeCanChangeMail(allowed);
            server.write(QByteArray(R"({"jsonrpc":"2.0","id":)") + QByteArray::number(id)
                         + R"(,"method":"tools/call","params":{"name":"star_message","arguments":{"id":"no-such-message"}}})" "\n");
            const QString text = callText(replyTo(server, id, buffer));
            QVERIFY2(!text.isEmpty(), "no reply");
            QCOMPARE(text == refusal, !allowed);
            ++id;
        }
        server.closeWriteChannel();
        QVERIFY(server.waitForFinished());
    }

private:
    QTemporaryDir home;
    QProcessEnvironment environment;
};

QTEST_GUILESS_MAIN(TestSettingsProcesses)
#include "tst_SettingsProcesses.moc"
