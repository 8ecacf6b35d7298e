// The sibling-app bridge on a private session bus, with a fake sibling, a stranger connection
// and dbus-monitor watching everything that goes over the bus.
#include "FakeSibling.h"
#include "DesktopTools.h"
#include "Reexec.h"

#include "alerts/MarluneBridge.h"

#include <QDBusConnectionInterface>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace solvane;
using namespace solvane::test;
using namespace std::chrono_literals;

// Exercises the bridge over real D-Bus traffic. sibling plays the app that owns the agreed bus
// name, stranger is a second connection without it, and the bridge sits on this process's own
// session connection. init() makes fresh fakes for each case, the test arranges who owns the name
// and then calls makeBridge(), and cleanup() takes it all down again. dbus-monitor runs across all
// cases, so a test can also check what was visible on the bus as a whole.
Q_DECLARE_METATYPE(solvane::MailAlert)

namespace {

MailAlert codeAlert()
{
    MailAlert a;
    a.id = QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF|INBOX|3|7");
    a.sender = QStringLiteral("Ana");
    a.subject = QStringLiteral("Your code");
    a.code = QStringLiteral("924113");
    a.codeCopied = true;
    return a;
}

// The unique bus name of the connection the bridge is built on. The fakes address their calls to
// it, and it is what they record as the source of a ping.
QString ownName()
{
    return QDBusConnection::sessionBus().baseService();
}

} // namespace

class TestMarluneBridge : public QObject
{
    Q_OBJECT

    QProcess monitor;
    // monitored() only appends to this, so a test that counts messages has to empty it first.
    QByteArray seen;
    std::unique_ptr<FakeSibling> sibling;
    std::unique_ptr<FakeSibling> stranger;
    std::unique_ptr<MarluneBridge> bridge;
    QList<std::chrono::milliseconds> delays;
    QList<MarluneBridge::Action> received;

    QByteArray monitored()
    {
        settleBus();
        QTest::qWait(100); // dbus-monitor prints asynchronously
        seen += monitor.readAllStandardOutput();
        return seen;
    }
    void makeBridge()
    {
        bridge = std::make_unique<MarluneBridge>(
            QDBusConnection::sessionBus(),
            [this](std::chrono::milliseconds d, QObject *, std::function<void()> task) {
                // Notes the wait and runs the task at once, so a test can check a three-second
                // delay without sitting through it.
                delays << d;
                task();
            });
        bridge->onAction = [this](const MarluneBridge::Action &a) { received << a; };
        bridge->start();
    }
    void announceReady()
    {
        sibling->call(ownName(), QStringLiteral("mailReady"));
        QTRY_VERIFY(bridge->lastReady());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside dbus-run-session");
        monitor.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--session")});
        QVERIFY(monitor.waitForStarted());
        // Waits until the monitor is printing bus traffic; messages sent before that could be
        // missing from its output.
        QTRY_VERIFY(monitored().contains("NameAcquired"));
    }
    void cleanupTestCase()
    {
        monitor.kill();
        monitor.waitForFinished();
    }
    void init()
    {
        delays.clear();
        received.clear();
        sibling = std::make_unique<FakeSibling>(QStringLiteral("sibling"));
        stranger = std::make_unique<FakeSibling>(QStringLiteral("stranger"));
    }
    void cleanup()
    {
        bridge.reset();
        // The session connection outlives the bridge, so the object path is freed here for the
        // next case's bridge to use.
        QDBusConnection::sessionBus().unregisterObject(MarluneBridge::ownPath);
        sibling.reset();
        stranger.reset();
        settleBus();
    }

    void pingsAtStartAndWhenTheNameAppears()
    {
        QVERIFY(sibling->takeName());
        settleBus();
        makeBridge();
        QTRY_COMPARE(sibling->pings, QStringList{ownName()});

        // The sibling quits and comes back: pinged again after its delay.
        QSignalSpy quit(bridge.get(), &MarluneBridge::siblingQuit);
        QSignalSpy launched(bridge.get(), &MarluneBridge::siblingLaunched);
        QVERIFY(sibling->dropName());
        QTRY_COMPARE(quit.size(), 1);
        QVERIFY(sibling->takeName());
        QTRY_COMPARE(launched.size(), 1);
        QTRY_COMPARE(sibling->pings.size(), 2);
        // Exactly one entry: the ping at start did not go through the scheduler, only the one
        // after the relaunch did.
        QCOMPARE(delays, QList<std::chrono::milliseconds>{3000ms});
        // Other names coming and going post nothing.
        QVERIFY(stranger->takeName(QStringLiteral("org.example.Other")));
        settleBus();
        QCOMPARE(sibling->pings.size(), 2);
        QCOMPARE(launched.size(), 1);
    }

    void readinessOnlyFromTheOwner()
    {
        QVERIFY(sibling->takeName());
        makeBridge();
        stranger->call(ownName(), QStringLiteral("mailReady"));
        settleBus();
        QVERIFY(!bridge->lastReady());
        // The refusal goes back to the caller as a D-Bus error, read here from the monitor's
        // output.
        QVERIFY(monitored().contains("org.freedesktop.DBus.Error.AccessDenied"));
        announceReady();
        QVERIFY(bridge->siblingPresent());
        // Readiness is never forgotten, but presence needs the sibling running.
        QVERIFY(sibling->dropName());
        settleBus();
        QVERIFY(!bridge->siblingPresent());
        QVERIFY(bridge->lastReady());
        QVERIFY(sibling->takeName());
        settleBus();
        // Present again without a second mailReady: the earlier readiness counts as soon as the
        // name has an owner.
        QVERIFY(bridge->siblingPresent());
    }

    void actions_data()
    {
        QTest::addColumn<bool>("fromOwner");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("accepted");
        const QString archive = QStringLiteral(R"({"action":"archive","id":"K|INBOX|1|2"})");
        QTest::newRow("from the owner") << true << true << archive << true;
        QTest::newRow("extra members") << true << true
            << QStringLiteral(R"({"action":"read","id":"K|INBOX|1|2","at":5})") << true;
        QTest::newRow("from another connection") << false << true << archive << false;
        // The caller owns the name here, so the missing mailReady is the only reason to refuse it.
        QTest::newRow("before readiness") << true << false << archive << false;
        QTest::newRow("id missing") << true << true << QStringLiteral(R"({"action":"open"})") << false;
        QTest::newRow("id a number") << true << true << QStringLiteral(R"({"action":"open","id":4})") << false;
        QTest::newRow("not JSON") << true << true << QStringLiteral("open K") << false;
        // Well-formed JSON with an id of 20,000 characters, so its size is the only reason to
        // refuse it.
        QTest::newRow("oversized") << true << true
            << QStringLiteral(R"({"action":"open","id":"%1"})").arg(QString(20000, u'x')) << false;
    }
    void actions()
    {
        QFETCH(bool, fromOwner);
        QFETCH(bool, ready);
        QFETCH(QString, json);
        QFETCH(bool, accepted);
        QVERIFY(sibling->takeName());
        makeBridge();
        if (ready)
            announceReady();
        (fromOwner ? sibling : stranger)->call(ownName(), QStringLiteral("mailAction"), {json});
        settleBus();
        if (accepted) {
            QTRY_COMPARE(received.size(), 1);
            QCOMPARE(received[0].id, QStringLiteral("K|INBOX|1|2"));
        } else {
            QCOMPARE(received.size(), 0);
        }
    }

    void alertGoesToTheOwnerOnly()
    {
        QVERIFY(sibling->takeName());
        makeBridge();
        announceReady();
        QSignalSpy undelivered(bridge.get(), &MarluneBridge::undelivered);
        seen.clear();
        // Pulls in what the monitor printed during set-up so that it can be thrown away; the
        // checks below then start from send().
        monitored();
        seen.clear();
        bridge->send(codeAlert());
        QTRY_COMPARE(sibling->alerts.size(), 1);
        QCOMPARE(stranger->alerts.size(), 0);
        QCOMPARE(MailAlert::fromJson(sibling->alerts[0].toUtf8()), std::optional(codeAlert()));
        // The code travels only inside the one method call to the sibling's name, never in a
        // signal.
        int alertCalls = 0;
        for (const QByteArray &message : busMessages(monitored())) {
            if (message.startsWith("signal"))
                QVERIFY2(!message.contains("924113"), message.constData());
            if (message.contains("member=alert")) {
                ++alertCalls;
                QVERIFY(message.startsWith("method call"));
                // Unlike a broadcast signal, a call with a destination is delivered to that name's
                // owner and not to other ordinary connections.
                QVERIFY(message.contains("destination=net.marlune.mac"));
                QVERIFY(message.contains("924113"));
            }
        }
        // One send() makes one call; a retry or a second copy would raise the count.
        QCOMPARE(alertCalls, 1);
        QCOMPARE(undelivered.size(), 0);
    }

    void undeliveredAlertsComeBack_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("owned");
        QTest::newRow("sibling answers an error") << int(FakeSibling::Answer::error) << true;
        QTest::newRow("sibling never answers") << int(FakeSibling::Answer::never) << true;
        // The fake is set to answer ok but does not take the name, so the call has no receiver.
        QTest::newRow("nobody owns the name") << int(FakeSibling::Answer::ok) << false;
    }
    void undeliveredAlertsComeBack()
    {
        QFETCH(int, answer);
        QFETCH(bool, owned);
        sibling->answer = FakeSibling::Answer(answer);
        if (owned)
            QVERIFY(sibling->takeName());
        makeBridge();
        // Expires well within the five seconds QTRY_COMPARE waits by default. It is set before
        // send() so that it applies to this call.
        bridge->callTimeout = 300ms; // a test stand-in for the real time-out
        QSignalSpy undelivered(bridge.get(), &MarluneBridge::undelivered);
        bridge->send(codeAlert());
        QTRY_COMPARE(undelivered.size(), 1);
        // The whole alert comes back, code included, so whoever handles the signal can still show
        // it another way.
        QCOMPARE(undelivered[0][0].value<MailAlert>(), codeAlert());
    }
};

int main(int argc, char **argv)
{
    // Comes before the application object and the first sessionBus() call, because Qt keeps the
    // session connection it opens first and later calls share it.
    onPrivateBus(argc, argv);
    QCoreApplication app(argc, argv);
    qRegisterMetaType<solvane::MailAlert>();
    TestMarluneBridge test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_MarluneBridge.moc"
