// What a process does once it starts: temporary files that killed writes left in the cache
// folder go, and nothing else does. Once through StartupWork::start in this process, once as
// the real program's server mode meets it at its start.
#include "model/MailCache.h"
#include "store/StartupWork.h"
#include "support/PrivateHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace solvane;

namespace {

const QString listFile = QStringLiteral("lists/6B8F3C0E-2D41-4F7A-9C55-0E1D2A3B4C5D.json");
const QString messageFile =
    QStringLiteral("messages/6B8F3C0E-2D41-4F7A-9C55-0E1D2A3B4C5D/SU5CT1g=-7-42.eml");

struct Left
{
    QString path;
    bool stale;   // changed long before the start
    bool removed; // what the start must do with it
};

// A killed writer's leftovers of every kind, beside files the clean-up must leave alone: the
// real files, a temporary file still being written, and names that only look alike.
const QList<Left> &leftovers()
{
    static const QList<Left> files{
        {listFile + QStringLiteral(".a1B2c3"), true, true},
        {QStringLiteral("accounts.json.Zz09aQ"), true, true},
        {messageFile + QStringLiteral(".QWErty"), true, true},
        {listFile + QStringLiteral(".x9Y8z7"), false, false},
        {listFile, true, false},
        {messageFile, true, false},
        {QStringLiteral("lists/notes.json.a1B2c3"), true, false},
        {QStringLiteral("accounts.json.unreadable-1700000000000"), true, false},
    };
    return files;
}

} // namespace

class TestStartupWork : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QProcessEnvironment environment;

    static QString cachePath(const QString &relative) { return MailCache::directory() + QLatin1Char('/') + relative; }

    static void writeLeftovers()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const Left &left : leftovers()) {
            const QString path = cachePath(left.path);
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write("{\"partial\":") > 0);
            QVERIFY(file.flush()); // before the time is set: a later write would set it anew
            // Hours old, or as fresh as a write another process has under way.
            QVERIFY(file.setFileTime(left.stale ? now.addSecs(-3 * 3600) : now, QFileDevice::FileModificationTime));
        }
    }

    static bool staleOnesGone()
    {
        for (const Left &left : leftovers())
            if (left.removed && QFile::exists(cachePath(left.path)))
                return false;
        return true;
    }

    static void othersKept()
    {
        for (const Left &left : leftovers())
            if (!left.removed)
                QVERIFY2(QFile::exists(cachePath(left.path)), qPrintable(left.path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QVERIFY(testing::usePrivateHome(home, environment));
        // No bus: the keyring's warm-up stays out of the way.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    }

    void startRemovesWhatKilledWritesLeft()
    {
        writeLeftovers();
        if (QTest::currentTestFailed())
            return;
        StartupWork::start();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QVERIFY(staleOnesGone());
        othersKept();
    }

    void theServerModeCleansUpAtItsStart()
    {
        writeLeftovers();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!staleOnesGone());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SOLVANE_EXECUTABLE), {QStringLiteral("--mcp")});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        // Input stays open: the clean-up runs beside the session, not at its end.
        program.write(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})"
                      "\n");
        QTRY_VERIFY_WITH_TIMEOUT(staleOnesGone(), 30000);
        QCOMPARE(program.state(), QProcess::Running);
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(program.readAllStandardOutput().contains(R"("id":1,)"));
        othersKept();
    }
};

QTEST_GUILESS_MAIN(TestStartupWork)
#include "tst_StartupWork.moc"
