// The cache written by a program killed (SIGKILL) at random moments, 50 times: after each kill
// every file in the cache folder reads whole (as one round wrote it) or is not there at all,
// and the next start of the program loads it.
#include "CacheGenerations.h"
#include "support/PrivateHome.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace solvane;
using namespace solvane::testing;

class TestCacheKill : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QProcessEnvironment environment;

    static QByteArray readLine(QProcess &process)
    {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(30000))
                return {};
        return process.readLine().trimmed();
    }

    // Every file the cache folder holds, read the way the program reads it.
    static void checkEveryFile(QStringList *problems)
    {
        const QString lists = MailCache::directory() + QStringLiteral("/lists/");
        const MessageSummary kept = cachedSummary(cacheAccountA, 1, 0);
        QDirIterator files(MailCache::directory(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path == MailCache::accountsPath()) {
                const MailCache::AccountsFile file = MailCache::loadAccounts();
                const std::optional<int> generation =
                    file.accounts.isEmpty() ? std::nullopt : generationIn(file.accounts.first().senderName);
                if (file.unreadable || file.unreadableRecords > 0 || !generation
                    || file.accounts != accountsOf(*generation))
                    problems->append(QStringLiteral("accounts file not whole"));
            } else if (path.startsWith(lists) && path.endsWith(QLatin1String(".json"))) {
                const QUuid id(QStringView(path).mid(lists.size()).chopped(5));
                const MailCache::FolderSnapshot snapshot = MailCache::loadSnapshot(id);
                const QList<MessageSummary> inbox = snapshot.messages.value(MailboxKind::inbox);
                const std::optional<int> generation =
                    inbox.isEmpty() ? std::nullopt : generationIn(inbox.first().subject);
                if (!generation || !(snapshot == snapshotOf(id, *generation)))
                    problems->append(QStringLiteral("list not whole: ") + path);
            } else if (path == MailCache::messageURL(kept)) {
                const std::optional<QByteArray> raw = MailCache::readMessage(kept);
                const std::optional<int> generation =
                    raw ? generationIn(QString::fromLatin1(raw->left(32))) : std::nullopt;
                if (!generation || *raw != rawOf(*generation))
                    problems->append(QStringLiteral("message not whole: ") + path);
            } else {
                problems->append(QStringLiteral("a file the cache does not know: ") + path);
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QVERIFY(testing::usePrivateHome(home, environment));
    }

    void killedWhileWriting()
    {
        // A fixed seed: a failure comes back the same way.
        QRandomGenerator random(25);
        constexpr int kills = 50;
        int wholeLists = 0;
        for (int kill = 0; kill < kills; ++kill) {
            QProcess writer;
            writer.setProcessEnvironment(environment);
            writer.start(QStringLiteral(CACHE_WRITER), {});
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));

            // The start after a kill loads both accounts and whole lists (or none, before a
            // first list was written).
            const QList<QByteArray> loaded = readLine(writer).split(' ');
            QCOMPARE(loaded.value(0), QByteArray("loaded"));
            QCOMPARE(loaded.size(), 4);
            QCOMPARE(loaded.at(1).toInt(), kill == 0 ? 0 : 2);
            for (int list : {2, 3}) {
                const int messages = loaded.at(list).toInt();
                QVERIFY2(messages == 0 || messages == messagesPerList, loaded.at(list).constData());
                wholeLists += messages == messagesPerList;
            }

            // Let it write a round or two, then kill it somewhere within the next round.
            QElapsedTimer round;
            round.start();
            QVERIFY(!readLine(writer).isEmpty());
            const qint64 roundMicroseconds = qMax<qint64>(round.nsecsElapsed() / 1000, 1000);
            if (random.bounded(2) == 1)
                QVERIFY(!readLine(writer).isEmpty());
            QThread::usleep(random.bounded(quint64(roundMicroseconds)));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(30000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            // A body is replaced through a named temporary file without waiting for the disk, so
            // a kill can leave one; a later start's clean-up removes such files (here without
            // its age rule) and nothing else, and every file left must then be whole.
            MailCache::removeStaleTemporaryFiles(QDateTime::currentDateTimeUtc().addDays(1));
            QStringList problems;
            checkEveryFile(&problems);
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("after kill %1: ").arg(kill + 1)
                                                    + problems.join(QStringLiteral("; "))));
        }
        // The loads above saw real lists, not only empty ones.
        QVERIFY(wholeLists > kills);
    }
};

QTEST_GUILESS_MAIN(TestCacheKill)
#include "tst_CacheKill.moc"
