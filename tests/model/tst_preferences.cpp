/*
 * Checks how preferences load, fall back, store and announce changes, using a real settings file
 * in a temporary directory. XDG_CONFIG_HOME leads both the tests and their child processes to that
 * file, and init() replaces the directory before each test and row. Tests seed and inspect the
 * file through stored(). Seeding must come before a Preferences object is created, because the
 * object loads its values then and keeps them. Where a second process is needed, childOutput()
 * starts this same program again, and main() hands it to runChild() instead of running the tests.
 */
#include "model/Preferences.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace solvane;

// The test program doubles as the "other process": started with --child it loads its own
// Preferences from the same settings file, prints them, or sets one Boolean.
namespace {

// Gives one line per preference in a fixed order, with Booleans as 1 or 0, because the tests
// compare this text exactly. A new line or a changed order must be matched in
// anotherProcessLoadsWhatWasWritten().
QString describe(const Preferences &p)
{
    QStringList lines;
    lines << QStringLiteral("loadRemoteImages=%1").arg(p.loadRemoteImages())
          << QStringLiteral("addSignature=%1").arg(p.addSignature())
          << QStringLiteral("smartInbox=%1").arg(p.smartInbox())
          << QStringLiteral("notchAlerts=%1").arg(p.notchAlerts())
          << QStringLiteral("restingNotch=%1").arg(p.restingNotch())
          << QStringLiteral("copyCodes=%1").arg(p.copyCodes())
          << QStringLiteral("claudeCanChangeMail=%1").arg(p.claudeCanChangeMail())
          << QStringLiteral("undoSend=%1").arg(p.undoSend())
          << QStringLiteral("onboarded=%1").arg(p.onboarded())
          << QStringLiteral("appearance=%1").arg(rawValue(p.appearance()));
    QStringList rules;
    for (auto it = p.senderRules().begin(); it != p.senderRules().end(); ++it)
        rules << it.key() + u':' + rawValue(it.value());
    // Sorting makes the text independent of the order in which the container yields its entries.
    rules.sort();
    lines << QStringLiteral("senderRules=") + rules.join(u',');
    QStringList dates;
    // Milliseconds keep the fraction of a second visible; the file itself stores seconds.
    for (auto it = p.unsubscribed().begin(); it != p.unsubscribed().end(); ++it)
        dates << it.key() + u':' + QString::number(it.value().toMSecsSinceEpoch());
    dates.sort();
    lines << QStringLiteral("unsubscribed=") + dates.join(u',');
    return lines.join(u'\n');
}

int runChild(const QStringList &args)
{
    Preferences preferences;
    // value() gives an empty string when the argument is missing, so a bare --child ends in the
    // exit code 2 below instead of an invalid access.
    if (args.value(0) == u"dump") {
        QTextStream(stdout) << describe(preferences) << '\n';
        return 0;
    }
    if (args.value(0) == u"grant") {
        // Whatever is not exactly "true" withdraws the permission.
        preferences.setClaudeCanChangeMail(args.value(1) == u"true");
        return 0;
    }
    return 2;
}

// Returns the child's output, or a text starting with "child failed" that matches no expected
// value, so the caller's comparison fails and prints the reason. "grant" prints nothing, so an
// empty result means success.
QString childOutput(const QStringList &args)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
    // waitForFinished() is also false when the program could not be started, so that case, a
    // timeout and a non-zero exit code end up in the same branch.
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return QStringLiteral("child failed: ") + QString::fromUtf8(child.readAllStandardError());
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

// The dates are built in UTC, so the results do not depend on the time zone of the machine.
QDateTime at(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

} // namespace

class PreferencesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void defaultsWhenNothingIsStored();
    void creationWritesNothing();
    void booleanReads_data();
    void booleanReads();
    void senderRulesMigrateAndStoreOnNextAssignment();
    void damagedEntriesDropOnlyThemselves_data();
    void damagedEntriesDropOnlyThemselves();
    void appearanceLoads_data();
    void appearanceLoads();
    void assignmentWritesAndNotifiesOnRealChange();
    void appearanceAppliesEvenWhenUnchanged();
    void anotherProcessLoadsWhatWasWritten();
    void runningObjectKeepsItsValues();
    void permissionIsRereadInBothDirections();

private:
    // The reference is valid until the next init(), which destroys the object behind it.
    QSettings &stored();
    // Members are destroyed in reverse order, so settings goes first and can still write pending
    // changes before home deletes the directory. Swapping the two declarations would break that.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QSettings> settings;
};

void PreferencesTest::init()
{
    // A fresh settings file for every test and every row; the child inherits the variable.
    settings.reset();
    // The old QSettings is already gone here, so it cannot write into a directory that is being
    // deleted. The new directory is created before the old one is released, so the two paths
    // differ.
    home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", home->path().toLocal8Bit());
}

// Opens the file on first use, not in init(), and keeps it open for the rest of the test.
QSettings &PreferencesTest::stored()
{
    if (!settings)
        settings = std::make_unique<QSettings>(UserDefaults::standardFilePath(), QSettings::IniFormat);
    // sync() works both ways: it writes pending changes and picks up what Preferences or a child
    // has put into the file since the last call.
    settings->sync();
    return *settings;
}

void PreferencesTest::defaultsWhenNothingIsStored()
{
    Preferences p;
    QCOMPARE(p.loadRemoteImages(), false);
    QCOMPARE(p.addSignature(), true);
    QCOMPARE(p.smartInbox(), true);
    QCOMPARE(p.notchAlerts(), true);
    QCOMPARE(p.restingNotch(), true);
    QCOMPARE(p.copyCodes(), true);
    // The permission to change mail is off until it is granted, unlike most of the switches here.
    QCOMPARE(p.claudeCanChangeMail(), false);
    QVERIFY(p.senderRules().isEmpty());
    QCOMPARE(p.undoSend(), true);
    QCOMPARE(p.onboarded(), false);
    QCOMPARE(p.appearance(), AppAppearance::system);
    QVERIFY(p.unsubscribed().isEmpty());
}

void PreferencesTest::creationWritesNothing()
{
    { Preferences p; }
    // The object has been destroyed by now, so a write on destruction would be noticed as well as
    // one on creation.
    QVERIFY(stored().allKeys().isEmpty());
    // Syncing a QSettings without changes creates no file, so the stored() call above does not
    // spoil this check.
    QVERIFY(!QFile::exists(UserDefaults::standardFilePath()));
}

void PreferencesTest::booleanReads_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true text") << QVariant(QStringLiteral("true")) << true;
    QTest::newRow("YES text") << QVariant(QStringLiteral("YES")) << true;
    QTest::newRow("one") << QVariant(1) << true;
    QTest::newRow("zero text") << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("false text") << QVariant(QStringLiteral("false")) << false;
    // Unknown text reads as false and does not bring back the default, which shows in smartInbox,
    // whose default is true.
    QTest::newRow("other text") << QVariant(QStringLiteral("maybe")) << false;
    QTest::newRow("a map") << QVariant(QVariantMap{{QStringLiteral("a"), true}}) << false;
}

void PreferencesTest::booleanReads()
{
    QFETCH(QVariant, value);
    QFETCH(bool, expected);
    // smartInbox is registered true: a stored value of any kind replaces the default.
    stored().setValue(QStringLiteral("smartInbox"), value);
    // This one defaults to false, so the pair shows that the stored value decides: "YES" must turn
    // it on, just as "0" must turn smartInbox off.
    stored().setValue(QStringLiteral("loadRemoteImages"), value);
    // The value must be in the file before the next line creates the object that loads it.
    stored().sync();
    Preferences p;
    QCOMPARE(p.smartInbox(), expected);
    QCOMPARE(p.loadRemoteImages(), expected);
}

void PreferencesTest::senderRulesMigrateAndStoreOnNextAssignment()
{
    // The first rule carries the old name "other", which loads as promotions. The third has the
    // unknown value "later" and is dropped, so three stored rules become two.
    const QVariantMap three{{QStringLiteral("ann@shop.example"), QStringLiteral("other")},
                            {QStringLiteral("@social.example"), QStringLiteral("social")},
                            {QStringLiteral("bob@mail.example"), QStringLiteral("later")}};
    stored().setValue(QStringLiteral("senderRules"), three);
    stored().sync();

    Preferences p;
    const SenderRules loaded{{QStringLiteral("ann@shop.example"), MailCategory::promotions},
                             {QStringLiteral("@social.example"), MailCategory::social}};
    QCOMPARE(p.senderRules(), loaded);
    // Loading converts in memory only; the file still has the three old entries.
    QCOMPARE(stored().value(QStringLiteral("senderRules")).toMap(), three);

    QSignalSpy changed(&p, &Preferences::senderRulesChanged);
    // Assigning equal rules sends no signal but still writes, and that write is what replaces the
    // old entries in the file.
    p.setSenderRules(p.senderRules());
    QCOMPARE(changed.count(), 0);
    const QVariantMap two{{QStringLiteral("ann@shop.example"), QStringLiteral("promotions")},
                          {QStringLiteral("@social.example"), QStringLiteral("social")}};
    QCOMPARE(stored().value(QStringLiteral("senderRules")).toMap(), two);
}

void PreferencesTest::damagedEntriesDropOnlyThemselves_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    // The number 3 costs only its own rule; the neighbour with a valid category stays.
    QTest::newRow("rule with a number")
        << "senderRules"
        << QVariant(QVariantMap{{QStringLiteral("ann@shop.example"), QStringLiteral("updates")},
                                {QStringLiteral("bob@mail.example"), 3}})
        << "senderRules=ann@shop.example:updates";
    QTest::newRow("rules not a map") << "senderRules" << QVariant(QStringLiteral("social")) << "senderRules=";
    // Zero is a real date, the start of 1970, and must not be taken for a missing one. The text is
    // dropped.
    QTest::newRow("date zero and a text")
        << "unsubscribed"
        << QVariant(QVariantMap{{QStringLiteral("news@list.example"), 0},
                                {QStringLiteral("deals@shop.example"), QStringLiteral("yesterday")}})
        << "unsubscribed=news@list.example:0";
    // Seconds become milliseconds: 1700000000.25 gives 1700000000250. The Boolean is refused
    // although it could be converted to the number 1.
    QTest::newRow("fractional date and a Boolean")
        << "unsubscribed"
        << QVariant(QVariantMap{{QStringLiteral("news@list.example"), 1700000000.25},
                                {QStringLiteral("deals@shop.example"), true}})
        << "unsubscribed=news@list.example:1700000000250";
    // 1.0e300 seconds cannot be held as 64-bit milliseconds and is dropped, while the negative
    // -5.5 is valid and gives -5500.
    QTest::newRow("date out of range")
        << "unsubscribed"
        << QVariant(QVariantMap{{QStringLiteral("news@list.example"), 1.0e300},
                                {QStringLiteral("deals@shop.example"), -5.5}})
        << "unsubscribed=deals@shop.example:-5500";
}

void PreferencesTest::damagedEntriesDropOnlyThemselves()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    stored().setValue(key, value);
    stored().sync();
    // Read by a fresh process, so the values have gone through the file.
    QVERIFY(childOutput({QStringLiteral("dump")}).split(u'\n').contains(expected));
}

void PreferencesTest::appearanceLoads_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<AppAppearance>("expected");
    QTest::newRow("dark") << QVariant(QStringLiteral("dark")) << AppAppearance::dark;
    QTest::newRow("light") << QVariant(QStringLiteral("light")) << AppAppearance::light;
    // Names are matched with their letter case, unlike the Boolean "YES" above, and what does not
    // match falls back to system.
    QTest::newRow("capitalised") << QVariant(QStringLiteral("Dark")) << AppAppearance::system;
    QTest::newRow("unknown") << QVariant(QStringLiteral("sepia")) << AppAppearance::system;
    QTest::newRow("a map") << QVariant(QVariantMap{{QStringLiteral("dark"), 1}}) << AppAppearance::system;
}

void PreferencesTest::appearanceLoads()
{
    QFETCH(QVariant, value);
    QFETCH(AppAppearance, expected);
    stored().setValue(QStringLiteral("appearance"), value);
    stored().sync();
    QCOMPARE(Preferences().appearance(), expected);
}

void PreferencesTest::assignmentWritesAndNotifiesOnRealChange()
{
    Preferences p;
    QSignalSpy smart(&p, &Preferences::smartInboxChanged);
    QSignalSpy images(&p, &Preferences::loadRemoteImagesChanged);
    QSignalSpy dates(&p, &Preferences::unsubscribedChanged);

    p.setSmartInbox(true); // already true: stored all the same
    QCOMPARE(smart.count(), 0);
    // contains() separates a stored true from a default that merely reads as true.
    QVERIFY(stored().contains(QStringLiteral("smartInbox")));

    p.setLoadRemoteImages(true);
    // The second call changes nothing, so the count below stays at one.
    p.setLoadRemoteImages(true);
    QCOMPARE(images.count(), 1);
    QVERIFY(stored().value(QStringLiteral("loadRemoteImages")).toBool());

    const Preferences::UnsubscribeDates once{{QStringLiteral("news@list.example"), at(1500)}};
    p.setUnsubscribed(once);
    p.setUnsubscribed(once);
    QCOMPARE(dates.count(), 1);
    // 1500 ms are stored as 1.5 seconds. The extra parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    QCOMPARE(stored().value(QStringLiteral("unsubscribed")).toMap(),
             (QVariantMap{{QStringLiteral("news@list.example"), 1.5}}));
}

void PreferencesTest::appearanceAppliesEvenWhenUnchanged()
{
    Preferences p;
    QSignalSpy changed(&p, &Preferences::appearanceChanged);
    QSignalSpy applied(&p, &Preferences::appearanceApplied);
    p.setAppearance(AppAppearance::dark);
    p.setAppearance(AppAppearance::dark);
    QCOMPARE(changed.count(), 1);
    // Both calls apply the appearance, but only the first changes it from system to dark, hence
    // two signals here and one above.
    QCOMPARE(applied.count(), 2);
    QCOMPARE(applied.last().at(0).value<AppAppearance>(), AppAppearance::dark);
    QCOMPARE(stored().value(QStringLiteral("appearance")).toString(), QStringLiteral("dark"));
}

// Each value set here differs from its default, so a child that loaded nothing, or missed one key,
// would print a different text.
void PreferencesTest::anotherProcessLoadsWhatWasWritten()
{
    Preferences p;
    p.setLoadRemoteImages(true);
    p.setAddSignature(false);
    p.setSmartInbox(false);
    p.setNotchAlerts(false);
    p.setRestingNotch(false);
    p.setCopyCodes(false);
    p.setClaudeCanChangeMail(true);
    p.setSenderRules({{QStringLiteral("ann@shop.example"), MailCategory::important},
                      {QStringLiteral("@social.example"), MailCategory::social}});
    p.setUndoSend(false);
    p.setOnboarded(true);
    p.setAppearance(AppAppearance::light);
    // The odd 123 ms must survive being stored as fractional seconds.
    p.setUnsubscribed({{QStringLiteral("news@list.example"), at(1700000000123)}});

    // p is still alive at this point, so the setters must have written to the file already and not
    // wait for its destruction. The rules come out sorted, with @ before letters.
    QCOMPARE(childOutput({QStringLiteral("dump")}),
             QStringLiteral("loadRemoteImages=1\naddSignature=0\nsmartInbox=0\nnotchAlerts=0\n"
                            "restingNotch=0\ncopyCodes=0\nclaudeCanChangeMail=1\nundoSend=0\n"
                            "onboarded=1\nappearance=light\n"
                            "senderRules=@social.example:social,ann@shop.example:important\n"
                            "unsubscribed=news@list.example:1700000000123"));
}

void PreferencesTest::runningObjectKeepsItsValues()
{
    Preferences running;
    // The child changes the file only after running has loaded its values, so the order of these
    // two lines is the point of the test.
    QCOMPARE(childOutput({QStringLiteral("grant"), QStringLiteral("true")}), QString());
    QCOMPARE(running.claudeCanChangeMail(), false);
    // A fresh object sees the grant, which proves that the child did write it and that running
    // merely kept its older value.
    QCOMPARE(Preferences().claudeCanChangeMail(), true);
}

// readClaudeCanChangeMail() goes back to the file on each call, while claudeCanChangeMail()
// returns what was loaded. Code that must respect a withdrawal in a running process needs the
// former.
void PreferencesTest::permissionIsRereadInBothDirections()
{
    Preferences server;
    QCOMPARE(server.readClaudeCanChangeMail(), false);

    QCOMPARE(childOutput({QStringLiteral("grant"), QStringLiteral("true")}), QString());
    QCOMPARE(server.readClaudeCanChangeMail(), true);

    // Withdrawn while the server runs: refused from the next call on.
    QCOMPARE(childOutput({QStringLiteral("grant"), QStringLiteral("false")}), QString());
    QCOMPARE(server.readClaudeCanChangeMail(), false);

    // The server's own loaded value does not stand in for the stored one either way.
    server.setClaudeCanChangeMail(true);
    // After this call the server still holds true in memory while the file says false, and the
    // file must win.
    QCOMPARE(childOutput({QStringLiteral("grant"), QStringLiteral("false")}), QString());
    QCOMPARE(server.readClaudeCanChangeMail(), false);
}

// Written by hand instead of with a QTEST macro, because the --child case must branch off before
// any test is set up.
int main(int argc, char *argv[])
{
    // Must exist before the tests run, since childOutput() asks it for the path of this program.
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.value(1) == u"--child")
        return runChild(args.mid(2));
    // Nothing may touch the user's own settings, even before the first init().
    QTemporaryDir fallback;
    // Set only after the child branch: a child must keep the directory inherited from its parent,
    // or the two would use different files.
    qputenv("XDG_CONFIG_HOME", fallback.path().toLocal8Bit());
    // Declared after fallback, so it is destroyed first and the fallback directory outlives the
    // tests.
    PreferencesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preferences.moc"
