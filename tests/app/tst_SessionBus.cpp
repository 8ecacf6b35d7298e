// Single instance and the desktop portal on a private session bus of the test's own: a real
// second solvane process forwards its URL and ends, xdg-open reaches the running instance
// through the installed launcher entry, and a scripted portal answers Read and announces
// SettingChanged.
#include "platform/DesktopSettings.h"
#include "platform/SessionBus.h"
#include "platform/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace solvane;

namespace {

// The portal's Settings interface as far as the program reads it.
class ScriptedPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Answers for Read, keyed by namespace and key joined with a slash, as in
    // "org.freedesktop.appearance/color-scheme". A key left out yields an invalid QVariant, so a
    // test has to insert what it wants answered before the reading side starts.
    QHash<QString, QVariant> values;

public Q_SLOTS:
    // Exported over D-Bus through ExportAllSlots. The call runs on the thread this object lives
    // in, so that thread has to be turning its event loop while a client waits for the reply.
    QDBusVariant Read(const QString &space, const QString &key)
    {
        // The portal wraps the value in a second variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(space + u'/' + key))));
    }

Q_SIGNALS:
    // Emitting this locally also puts it on the bus, as the object is registered with
    // ExportAllSignals. The value is wrapped once here, unlike the reply of Read.
    void SettingChanged(const QString &space, const QString &key, const QDBusVariant &value);
};

} // namespace

// One dbus-daemon, started in initTestCase, serves the tests that need a bus. They open
// connections to its address under names of their own, and the real programs they start get the
// same address through childEnvironment.
class tst_SessionBus : public QObject
{
    Q_OBJECT
    QProcess daemon;
    // The line the daemon prints once it listens. Empty until initTestCase has read it.
    QString address;
    // Path of the built program, taken from SOLVANE_PROGRAM.
    QString program;

    // Starts from the inherited environment and overrides what would tie the child to the user's
    // session. Just the paths of home are passed on, and QTemporaryDir deletes its folder when
    // destroyed, so home has to outlive the child.
    QProcessEnvironment childEnvironment(const QTemporaryDir &home) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without this the child would look for a running instance on the user's own bus and never
        // meet the one in this process.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // The tested binary's folder comes first, so a command looked up by bare name is searched
        // for there before the system folders.
        environment.insert(QStringLiteral("PATH"), QFileInfo(program).absolutePath() + u':' + environment.value("PATH"));
        return environment;
    }

private Q_SLOTS:
    // A failed check here makes Qt Test skip the test functions, so they can rely on the program
    // and the address being there.
    void initTestCase()
    {
        program = QString::fromLocal8Bit(qgetenv("SOLVANE_PROGRAM"));
        QVERIFY2(QFile::exists(program), "SOLVANE_PROGRAM names no program");
        // With --nofork the daemon stays the process that QProcess started, so terminate() reaches
        // it later. --print-address=1 writes the address to standard output, where readLine picks
        // it up.
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                     QStringLiteral("--print-address=1")});
        QVERIFY(daemon.waitForStarted());
        // Being started does not mean the address is printed yet; reading at once could give an
        // empty line.
        QVERIFY(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
    }
    void cleanupTestCase()
    {
        // Waiting lets the daemon end on its own; a QProcess destroyed while its process still
        // runs kills it.
        daemon.terminate();
        daemon.waitForFinished(5000);
    }

    // An empty "opened" means that activated is expected instead of openURLs. The URL's id holds
    // "|" as %7C and has to arrive in that encoded form.
    void secondLaunchForwards_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("opened");
        QTest::newRow("with a URL") << QStringList{"solvane://open?id=K%7CINBOX%7C1%7C9"} << "solvane://open?id=K%7CINBOX%7C1%7C9";
        QTest::newRow("bare launch raises") << QStringList{} << QString();
    }
    // This process plays the running instance and the real program is the second launch. That one
    // has to hand over its arguments, or a bare request to come forward, and then exit with 0.
    void secondLaunchForwards()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, opened);
        // Qt keeps connections by name, and both data rows use "first". The disconnect at the end
        // lets the next row get a new connection instead of the old one.
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("first"));
        QVERIFY(bus.isConnected());
        {
            // The inner scope destroys the instance and its spies before the connection is dropped
            // by name.
            SingleInstance first(bus);
            // The role has to be taken before the child starts, or the child would become primary
            // itself and keep running.
            QCOMPARE(first.claim({}), SingleInstance::Role::primary);
            QSignalSpy urls(&first, &SingleInstance::openURLs);
            QSignalSpy activated(&first, &SingleInstance::activated);

            QTemporaryDir home;
            QProcess second;
            second.setProcessEnvironment(childEnvironment(home));
            second.start(program, arguments);
            QVERIFY(second.waitForStarted());
            // The call reaches this process's event loop while the second one waits for the reply.
            QTRY_VERIFY_WITH_TIMEOUT(urls.count() + activated.count() == 1, 20000);
            // It may have ended already while this process answered its call.
            QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished(20000));
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
            // The wait above saw a sum of one, so a count of one for the expected signal also
            // means the other had not fired by then.
            if (opened.isEmpty()) {
                QCOMPARE(activated.count(), 1);
            } else {
                QCOMPARE(urls.count(), 1);
                // The first first() picks the emission, the second its argument, which is the
                // whole list of URLs.
                QCOMPARE(urls.first().first().value<QList<QUrl>>(), QList<QUrl>{QUrl(opened)});
            }
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    }

    void xdgOpenReachesTheRunningInstance()
    {
        QTemporaryDir home;
        // Matches the XDG_DATA_HOME that childEnvironment sets, so the copied launcher entry is
        // found as one the user installed.
        const QString applications = home.filePath(QStringLiteral("data/applications"));
        QVERIFY(QDir().mkpath(applications));
        QVERIFY(QFile::copy(qEnvironmentVariable("SOLVANE_SOURCE_DIR") + QStringLiteral("/src/app/desktop/solvane.desktop"),
                            applications + QStringLiteral("/solvane.desktop")));
        QProcessEnvironment environment = childEnvironment(home);
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
        // Makes xdg-open take its generic path, which reads the MIME associations itself, instead
        // of calling the opener of a particular desktop.
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
        // Records the launcher entry as the handler of the scheme in the private config folder. It
        // has to finish before xdg-open runs, as that looks the association up.
        QProcess mime;
        mime.setProcessEnvironment(environment);
        mime.start(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QStringLiteral("solvane.desktop"),
                                                QStringLiteral("x-scheme-handler/solvane")});
        QVERIFY(mime.waitForFinished(10000));
        QCOMPARE(mime.exitCode(), 0);

        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("xdg"));
        {
            SingleInstance first(bus);
            QCOMPARE(first.claim({}), SingleInstance::Role::primary);
            QSignalSpy urls(&first, &SingleInstance::openURLs);
            QProcess open;
            open.setProcessEnvironment(environment);
            open.start(QStringLiteral("xdg-open"), {QStringLiteral("solvane://open?id=K7")});
            // Polling turns the event loop, which answers the forwarding call from the program
            // that xdg-open starts.
            QTRY_VERIFY_WITH_TIMEOUT(urls.count() == 1, 20000);
            QCOMPARE(urls.first().first().value<QList<QUrl>>(), QList<QUrl>{QUrl("solvane://open?id=K7")});
            QVERIFY(open.state() == QProcess::NotRunning || open.waitForFinished(20000));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("xdg"));
    }

    // The socket path does not exist, so the connection object is there but not connected. The
    // claim gives alone even with a URL to pass on, and both desktop settings fall back to false.
    void withoutABusTheProgramRunsAlone()
    {
        QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                             QStringLiteral("none"));
        SingleInstance alone(none);
        QCOMPARE(alone.claim({QUrl(QStringLiteral("solvane://open?id=A"))}), SingleInstance::Role::alone);
        DesktopSettings defaults(none);
        QVERIFY(!defaults.prefersDark());
        QVERIFY(!defaults.reduceMotion());
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }

    // Where only the bus library's autolaunch could reach a bus, none is tried: an autolaunch
    // spawns a helper on every attempt and fails the same way each time where there is none.
    void noBusIsTriedByAutolaunch_data()
    {
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("runtimeSocket");
        QTest::addColumn<bool>("onlyByAutolaunch");
        QTest::newRow("an address") << true << false << false;
        QTest::newRow("the runtime folder's socket") << false << true << false;
        QTest::newRow("neither") << false << false << true;
    }

    // Changes the environment of this very process, so the values found at the start are put back
    // at the end for the tests that follow.
    void noBusIsTriedByAutolaunch()
    {
        QFETCH(bool, address);
        QFETCH(bool, runtimeSocket);
        QFETCH(bool, onlyByAutolaunch);
        const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir runtime;
        // A plain file named "bus" is enough: the row expects false although nothing listens
        // there, so it is the file's presence that counts.
        if (runtimeSocket) {
            QFile socket(runtime.filePath(QStringLiteral("bus")));
            QVERIFY(socket.open(QIODevice::WriteOnly));
        }
        // Set in all rows, so the bus socket of the machine running the test cannot be found in
        // its real runtime folder.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        if (address)
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QCOMPARE(SessionBus::onlyByAutolaunch(), onlyByAutolaunch);
        // In the row with neither source, the connection has to come back unconnected, and an
        // instance made on it runs alone.
        if (onlyByAutolaunch) {
            QVERIFY(!SessionBus::connection().isConnected());
            SingleInstance alone(SessionBus::connection());
            QCOMPARE(alone.claim({}), SingleInstance::Role::alone);
        }
        // A null value stands for a variable that was not set. Putting it back as an empty string
        // would leave the variable set, which is a different state.
        const auto restore = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        restore("DBUS_SESSION_BUS_ADDRESS", savedAddress);
        restore("XDG_RUNTIME_DIR", savedRuntime);
    }

    // Checks the values read at the start and then the changes announced later. Both sides share
    // this process but use separate connections, so their messages travel through the daemon.
    void portalSettings()
    {
        QDBusConnection portalBus = QDBusConnection::connectToBus(address, QStringLiteral("portal"));
        ScriptedPortal portal;
        // A color-scheme of 1 reads as dark, and the 2 sent further down does not. The second
        // value is inverted: enable-animations false means reduceMotion true.
        portal.values.insert(QStringLiteral("org.freedesktop.appearance/color-scheme"), uint(1));
        portal.values.insert(QStringLiteral("org.gnome.desktop.interface/enable-animations"), false);
        // The object is registered before the service name, so a client that finds the name also
        // finds the object behind it.
        QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        // The reading side asks the portal from a thread of its own (the program does from its
        // own process), so this thread stays free to answer.
        QDBusConnection appBus = QDBusConnection::connectToBus(address, QStringLiteral("app"));
        DesktopSettings *settings = nullptr;
        // Set as the thread's last step, after the pointer is stored and the object moved, so
        // seeing true here means both are done.
        std::atomic<bool> made = false;
        std::thread maker([&] {
            settings = new DesktopSettings(appBus);
            // An object can be moved away just from the thread it lives in, so this happens inside
            // the maker. Left there, it would belong to a thread that has ended, and its queued
            // events would not run.
            settings->moveToThread(qApp->thread());
            made = true;
        });
        // Polling keeps the event loop running, so ScriptedPortal can answer Read. Joining first
        // would block the very thread the constructor waits for.
        QTRY_VERIFY_WITH_TIMEOUT(made.load(), 10000);
        maker.join();
        QVERIFY(settings->prefersDark());
        QVERIFY(settings->reduceMotion());

        QSignalSpy dark(settings, &DesktopSettings::prefersDarkChanged);
        QSignalSpy motion(settings, &DesktopSettings::reduceMotionChanged);
        Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                     QDBusVariant(QVariant(uint(2))));
        QTRY_COMPARE(dark.count(), 1);
        QVERIFY(!settings->prefersDark());
        Q_EMIT portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
                                     QDBusVariant(QVariant(true)));
        QTRY_COMPARE(motion.count(), 1);
        QVERIFY(!settings->reduceMotion());
        // A key the program does not follow changes nothing (the signal after it shows it came).
        Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"),
                                     QDBusVariant(QVariant(uint(1))));
        Q_EMIT portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
                                     QDBusVariant(QVariant(false)));
        QTRY_COMPARE(motion.count(), 2);
        // The accent-color of 1 equals the value that means dark. If the namespace alone were
        // matched, it would have turned dark on again and made this count 2.
        QCOMPARE(dark.count(), 1);
        QVERIFY(!settings->prefersDark());
        // Deleted on the thread it was moved to, after the last use by the spies.
        delete settings;
    }
};

// A QCoreApplication is enough: it has the event loop that D-Bus needs and asks for no display.
QTEST_GUILESS_MAIN(tst_SessionBus)
#include "tst_SessionBus.moc"
