// The end of a server-mode session as an assistant meets it, run a few hundred times: the real
// program over several accounts whose servers refuse the connection, its input closed right
// after a few requests. Every run must end with status 0 and every request with an id answered;
// the end-of-input drain waits on every account's worker thread at once, where a race shows as
// a signal only once in a while.
#include "model/Account.h"
#include "model/MailCache.h"
#include "support/PrivateHome.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace solvane;

class TestServerExit : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QProcessEnvironment environment;
    quint16 refusingPort = 0;

    void writeAccounts(int count)
    {
        QList<Account> accounts;
        for (int i = 0; i < count; ++i) {
            Account account;
            account.id = QUuid::createUuid();
            account.email = QStringLiteral("user%1@example.test").arg(i);
            account.username = account.email;
            account.provider = Provider::ID::other;
            account.imap = ServerSettings{QStringLiteral("127.0.0.1"), refusingPort, ConnectionSecurity::tls};
            account.smtp = ServerSettings{QStringLiteral("127.0.0.1"), refusingPort, ConnectionSecurity::tls};
            accounts.append(account);
        }
        QVERIFY(!MailCache::saveAccounts(accounts));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // A port nothing listens on any more: a sign-in there fails at once.
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            refusingPort = probe.serverPort();
        }
        QVERIFY(testing::usePrivateHome(home, environment));
        // No keyring: a password read fails at once instead of waiting on a bus.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    }

    void endOfInputExitsCleanly_data()
    {
        QTest::addColumn<int>("accounts");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QByteArray>("input");

        // The call arrives as a notification, so nothing is in flight when input ends.
        const QByteArray notified =
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})" "\n"
            R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"list_inboxes","arguments":{}}})" "\n"
            R"({"jsonrpc":"2.0","id":2,"method":"ping"})" "\n";
        // A call that signs in (and fails) on every account, still running when input ends.
        const QByteArray called =
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})" "\n"
            R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"search_messages","arguments":{"query":"x"}}})" "\n";
        QTest::newRow("two accounts, notified call") << 2 << 120 << notified;
        QTest::newRow("five accounts, notified call") << 5 << 120 << notified;
        QTest::newRow("three accounts, call in flight") << 3 << 60 << called;
    }

    void endOfInputExitsCleanly()
    {
        QFETCH(int, accounts);
        QFETCH(int, runs);
        QFETCH(QByteArray, input);
        writeAccounts(accounts);
        if (QTest::currentTestFailed())
            return;

        // A few programs at a time keep the loop to seconds.
        constexpr int parallel = 4;
        int clean = 0;
        for (int started = 0; started < runs; started += parallel) {
            std::vector<std::unique_ptr<QProcess>> batch;
            for (int i = 0; i < parallel && started + i < runs; ++i) {
                auto process = std::make_unique<QProcess>();
                process->setProcessEnvironment(environment);
                process->start(QStringLiteral(SOLVANE_EXECUTABLE), {QStringLiteral("--mcp")});
                QVERIFY2(process->waitForStarted(), qPrintable(process->errorString()));
                process->write(input);
                process->closeWriteChannel();
                batch.push_back(std::move(process));
            }
            for (const std::unique_ptr<QProcess> &process : batch) {
                QVERIFY(process->waitForFinished(60000));
                const QByteArray errors = process->readAllStandardError();
                QVERIFY2(process->exitStatus() == QProcess::NormalExit,
                         qPrintable(QStringLiteral("run ended on a signal after %1 clean runs: %2")
                                        .arg(clean)
                                        .arg(QString::fromUtf8(errors))));
                QCOMPARE(process->exitCode(), 0);
                const QList<QByteArray> lines = process->readAllStandardOutput().trimmed().split('\n');
                QCOMPARE(lines.size(), 2);
                QVERIFY(lines.at(0).contains(R"("id":1,)") && lines.at(0).contains(R"("protocolVersion")"));
                QVERIFY(lines.at(1).contains(R"("id":2,)") && lines.at(1).contains(R"("result")"));
                ++clean;
            }
        }
        QCOMPARE(clean, runs);
    }
};

QTEST_GUILESS_MAIN(TestServerExit)
#include "tst_ServerExit.moc"
