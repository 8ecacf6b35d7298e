// New mail on the test Dovecot turned into alerts the way a user meets them, on an X server of
// the test's own with openbox and a private session bus: the notch card's Archive button
// clicked with xdotool moves the message on the server and the card closes; where no panel can
// be shown, a notification on a real notification server (dunst) whose buttons act on the
// message, while the same press sent by another connection is not taken.
#include "ActionsFixture.h"
#include "DesktopTools.h"
#include "FakeSibling.h"
#include "FakeTimerSlot.h"
#include "PanelTools.h"
#include "Peers.h"
#include "Reexec.h"
#include "SessionTestSupport.h"

#include "alerts/NewMailAnnouncer.h"
#include "app/AppModel.h"
#include "platform/UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

using namespace solvane;
using namespace solvane::test;
using namespace solvane::testing;

namespace {

QByteArray mail(const QString &subject, const QString &body)
{
    const QString date = QLocale::c().toString(QDateTime::currentDateTimeUtc(),
                                               QStringLiteral("ddd, d MMM yyyy HH:mm:ss"));
    return QStringLiteral("From: Marta Kowalska <marta@example.org>\r\nTo: me@example.org\r\n"
                          "Subject: %1\r\nDate: %2 +0000\r\nMessage-ID: <%3@test>\r\n\r\n%4\r\n")
        .arg(subject, date, QUuid::createUuid().toString(QUuid::WithoutBraces), body)
        .toUtf8();
}

// The notification server's menu program: it hands dunst the action line that holds both
// lines of the file `want` beside it (the button's label, then the notification's id and the
// action's key), and keeps the menu it was offered in `menu`.
const char pickScript[] = "#!/bin/sh\n"
                          "dir=$(dirname \"$0\")\n"
                          "cat > \"$dir/menu\"\n"
                          "grep -F -e \"$(sed -n 1p \"$dir/want\")\" \"$dir/menu\""
                          " | grep -F -m1 -e \"$(sed -n 2p \"$dir/want\")\"\n";
// Bodies are read as markup, as many desktops do; our notifications stay until a button is
// pressed, however slow the machine.
const char dunstConfig[] = "[global]\ndmenu = %1\nmarkup = full\n"
                           "[solvane]\nappname = Solvane\noverride_dbus_timeout = 0\n";

} // namespace

class TestAlertPeers : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    Dovecot dovecot;
    Dovecot::User user;
    Account account;
    QProcess windowManager;
    QProcess notificationServer;
    QProcess monitor;
    QByteArray seen;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<NewMailAnnouncer> announcer;
    FakeTimerSlot *clock = nullptr;
    QStringList calls;

    void makeAnnouncer(bool notifications)
    {
        NewMailAnnouncer::Environment env;
        // No start-up timers: the resting notch stays out of the way of what is shown.
        env.later = [](std::chrono::milliseconds, QObject *, std::function<void()>) {};
        auto timer = std::make_unique<FakeTimerSlot>();
        clock = timer.get();
        env.notch.timer = std::move(timer);
        env.notifications = notifications;
        announcer = std::make_unique<NewMailAnnouncer>(model.get(), [] { return false; }, std::move(env));
        announcer->present = [this] { calls << QStringLiteral("present"); };
        store->setOnNewMail([this](const QList<MessageSummary> &messages) {
            announcer->announce(messages, false);
        });
    }
    // Puts a message into the INBOX on the server and lets the store find it as new mail.
    MessageSummary arrive(const QString &subject, const QString &body)
    {
        if (!dovecot.save(user.name, QStringLiteral("INBOX"), mail(subject, body)))
            return {};
        if (runTask(store->sync(account.id, {MailboxKind::inbox})))
            return {};
        for (const MessageSummary &m : store->messages(MailboxKind::inbox, MailScope::everything()))
            if (m.subject == subject)
                return m;
        return {};
    }
    QByteArray monitored()
    {
        settleBus();
        QTest::qWait(100); // dbus-monitor prints asynchronously
        seen += monitor.readAllStandardOutput();
        return seen;
    }
    // The last Notify call on the bus, with the id the server answered it with (0: none yet).
    std::pair<QByteArray, uint> lastNotify()
    {
        const QList<QByteArray> traffic = busMessages(monitored());
        QByteArray call;
        QByteArray serial;
        uint id = 0;
        static const QRegularExpression serialField(QStringLiteral(" serial=(\\d+)"));
        for (const QByteArray &message : traffic) {
            if (message.startsWith("method call") && message.contains("member=Notify")) {
                call = message;
                serial = serialField.match(QString::fromLatin1(message)).captured(1).toLatin1();
                id = 0;
            } else if (!serial.isEmpty() && message.startsWith("method return")
                       && message.contains(" reply_serial=" + serial + "\n")) {
                id = message.mid(message.indexOf("uint32 ") + 7).trimmed().toUInt();
            }
        }
        return {call, id};
    }
    // The action lines of a Notify call as dbus-monitor prints them: key, label, key, label …
    static QStringList actionsOf(const QByteArray &call)
    {
        const qsizetype start = call.indexOf("array [");
        const QByteArray list = call.mid(start, call.indexOf(']', start) - start);
        QStringList out;
        static const QRegularExpression item(QStringLiteral("string \"([^\"]*)\""));
        for (auto it = item.globalMatch(QString::fromUtf8(list)); it.hasNext();)
            out << it.next().captured(1);
        return out;
    }
    // Presses an action button of notification `id` the way a user's menu does.
    void pressOnTheServer(uint id, const QString &label, const QString &key)
    {
        QFile want(home.filePath(QStringLiteral("dunst/want")));
        QVERIFY(want.open(QIODevice::WriteOnly));
        want.write(QStringLiteral("#%1 (\n[%2,%3]\n").arg(label).arg(id).arg(key).toUtf8());
        want.close();
        run(QStringLiteral("dunstctl"), {QStringLiteral("context")});
    }
    bool seenOnServer(const QString &subject)
    {
        const QByteArray flags = dovecot.doveadm({QStringLiteral("-f"), QStringLiteral("flow"),
                                                  QStringLiteral("fetch"), QStringLiteral("-u"), user.name,
                                                  QStringLiteral("flags"), QStringLiteral("mailbox"),
                                                  QStringLiteral("INBOX"), QStringLiteral("header"),
                                                  QStringLiteral("Subject"), subject});
        return flags.contains("\\Seen");
    }

private Q_SLOTS:
    void initTestCase()
    {
        usePrivateHomeAndTestCA(home);
        QVERIFY2(dovecot.valid(), "the dovecot fixture has not run");
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside dbus-run-session");
        QVERIFY(startWindowManager(windowManager));

        monitor.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--session")});
        QVERIFY(monitor.waitForStarted());
        QTRY_VERIFY(monitored().contains("NameAcquired"));

        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("dunst")));
        QFile script(home.filePath(QStringLiteral("dunst/pick")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(pickScript);
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile config(home.filePath(QStringLiteral("dunst/dunstrc")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString::fromLatin1(dunstConfig).arg(script.fileName()).toUtf8());
        config.close();
        notificationServer.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config.fileName()});
        QVERIFY(notificationServer.waitForStarted());
        QVERIFY(waitForBusName(QStringLiteral("org.freedesktop.Notifications")));

        user = dovecot.freshUser();
        QVERIFY(!user.name.isEmpty());
        account = localAccount(dovecot.port, user.name, Provider::ID::fastmail);
        account.imap.host = QStringLiteral("localhost");
        QVERIFY(!MailCache::saveAccounts({account}));
        preferences = std::make_unique<Preferences>();
        preferences->setSmartInbox(false);
        MailStore::Environment environment;
        environment.passwords = [password = user.password](const QUuid &) {
            return std::optional<QString>(password);
        };
        environment.timeout = 20;
        store = std::make_unique<MailStore>(preferences.get(), false, environment);
        AppModel::Environment modelEnvironment;
        modelEnvironment.defaults = std::make_shared<UserDefaults>(home.filePath(QStringLiteral("defaults.conf")));
        model = std::make_unique<AppModel>(store.get(), preferences.get(), modelEnvironment);
        // The first look at the inbox finds its folders; nothing counts as new mail yet.
        QVERIFY(!runTask(store->sync(account.id, {MailboxKind::inbox})));
    }
    void cleanup()
    {
        store->setOnNewMail({});
        announcer.reset();
        QDBusConnection::sessionBus().unregisterObject(MarluneBridge::ownPath);
        calls.clear();
    }
    void cleanupTestCase()
    {
        model.reset();
        store.reset();
        for (QProcess *p : {&notificationServer, &monitor, &windowManager}) {
            p->terminate();
            p->waitForFinished();
        }
    }

    void archiveOnTheCardMovesTheMessage()
    {
        makeAnnouncer(false);
        const MessageSummary message = arrive(QStringLiteral("Plans for Thursday"),
                                              QStringLiteral("I moved the review to 3 pm."));
        QVERIFY(!message.id().isEmpty());
        NotchAlertController &notch = announcer->notch();
        QTRY_VERIFY(notch.model()->alert() && notch.model()->expanded());
        QCOMPARE(notch.model()->alert()->id, message.id());
        QVERIFY(notch.model()->canArchive());
        settlePanel(notch);

        const QRect archive = accessibleRect(panelOf(notch), QAccessible::Button, QStringLiteral("Archive"));
        QVERIFY(!archive.isEmpty());
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(archive.center().x()),
                                        QString::number(archive.center().y()), QStringLiteral("click"),
                                        QStringLiteral("1")});
        // Closing: the card folds at once, the alert stays until the clean-up 0.45 s later.
        QTRY_VERIFY(!notch.model()->expanded());
        QVERIFY(notch.model()->alert());
        QVERIFY(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowIDOf(notch)}).contains("IsViewable"));
        clock->advance(449);
        QVERIFY(notch.model()->alert());
        clock->advance(1);
        QVERIFY(!notch.model()->alert());
        QVERIFY(!notch.model()->resting());
        QTRY_VERIFY(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowIDOf(notch)}).contains("IsUnMapped"));

        QTRY_COMPARE_WITH_TIMEOUT(dovecot.status(user.name, QStringLiteral("Archive"), QStringLiteral("messages")), 1, 15000);
        QCOMPARE(dovecot.status(user.name, QStringLiteral("INBOX"), QStringLiteral("messages")), 0);
        QVERIFY(calls.isEmpty());
    }

    void notificationButtons_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("code"); // one of its own for each message
        QTest::newRow("open") << "Open" << "739201";
        QTest::newRow("archive") << "Archive" << "739202";
        QTest::newRow("mark as read") << "Mark as Read" << "739203";
        QTest::newRow("copy code") << "Copy code" << "739204";
    }
    void notificationButtons()
    {
        QFETCH(QString, label);
        QFETCH(QString, code);
        makeAnnouncer(true);
        const QString subject = QStringLiteral("Your sign-in code (%1)").arg(label);
        const MessageSummary message = arrive(subject, QStringLiteral("Use %1 to sign in.").arg(code));
        QVERIFY(!message.id().isEmpty());
        QCOMPARE(message.signInCode, std::optional(code));
        QTRY_VERIFY(lastNotify().second != 0);
        const auto [call, id] = lastNotify();
        QVERIFY(call.contains("destination=org.freedesktop.Notifications"));
        QCOMPARE(actionsOf(call), (QStringList{"open", "Open", "archive", "Archive", "read", "Mark as Read",
                                               "copy", "Copy code"}));
        QVERIFY(!announcer->notch().panel()); // no panel where notifications stand in for it
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        const qint64 archived = dovecot.status(user.name, QStringLiteral("Archive"), QStringLiteral("messages"));

        // The same press from a connection that is not the notification server changes nothing.
        FakeNotifications stranger(QStringLiteral("stranger"));
        const QString key = actionsOf(call).at(actionsOf(call).indexOf(label) - 1);
        stranger.press(id, key);
        settleBus();
        QCoreApplication::processEvents();
        QVERIFY(calls.isEmpty());
        QVERIFY(model->selectedKey() != message.id());
        QVERIFY(!store->pendingRemovals().contains(message.id()));
        QVERIFY(!store->message(message.id())->isSeen);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("something else"));

        pressOnTheServer(id, label, key);
        if (label == "Open") {
            QTRY_COMPARE(model->selectedKey(), message.id());
            QCOMPARE(calls, QStringList{"present"});
        } else if (label == "Archive") {
            QTRY_COMPARE_WITH_TIMEOUT(dovecot.status(user.name, QStringLiteral("Archive"), QStringLiteral("messages")),
                                      archived + 1, 15000);
        } else if (label == "Mark as Read") {
            QTRY_VERIFY_WITH_TIMEOUT(seenOnServer(subject), 15000);
        } else {
            // The window comes forward first, so the clipboard may be set where focus rules it.
            QTRY_COMPARE(calls, QStringList{"present"});
            QCOMPARE(run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                   QStringLiteral("clipboard")}),
                     code.toUtf8());
        }
    }

    // The server reads bodies as markup: the mail's own "<" and "&" reach it as text.
    void mailTextIsNotTakenForMarkup()
    {
        makeAnnouncer(true);
        const MessageSummary message = arrive(QStringLiteral("Tom & Jerry <b>now</b>"), QStringLiteral("5 < 6"));
        QVERIFY(!message.id().isEmpty());
        QTRY_VERIFY(lastNotify().second != 0);
        const QByteArray call = lastNotify().first;
        QVERIFY2(call.contains("string \"Marta · Example\"\n"), call.constData()); // a summary is never markup
        QVERIFY2(call.contains("string \"Tom &amp; Jerry &lt;b&gt;now&lt;/b&gt;\n5 &lt; 6\"\n"), call.constData());
    }
};

// Re-runs itself on an X server of its own and, inside it, on a private session bus.
int main(int argc, char **argv)
{
    reexecUnder("SOLVANE_ALERT_PEERS_SESSION",
                {"xvfb-run", "-a", "-s", "-screen 0 1440x900x24", "dbus-run-session", "--"}, argc, argv);
    QGuiApplication app(argc, argv);
    TestAlertPeers test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_AlertPeers.moc"
