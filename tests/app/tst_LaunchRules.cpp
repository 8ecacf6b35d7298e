/*
 * Checks the rules applied at launch and on activation by passing plain values to functions and
 * comparing the results, with no window and no GUI application. Most tests are pairs: the _data
 * method fills a table, and the method of the same name runs once per row. Enum results travel as
 * int, which spares them a metatype. The command-line arguments held by UserDefaults are shared by
 * the whole process, so the test that sets them clears them again.
 */
#include "app/LaunchRules.h"
#include "app/MainWindowController.h"
#include "app/ScreenDirectory.h"
#include "platform/DesktopSettings.h"
#include "platform/SingleInstance.h"
#include "platform/UserDefaults.h"

#include <QDBusVariant>
#include <QTest>

using namespace solvane;
using LaunchRules::Onboarding;

class tst_LaunchRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onboarding_data()
    {
        QTest::addColumn<bool>("onboarded");
        QTest::addColumn<bool>("hasAccounts");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("decision");
        QTest::newRow("first launch, nothing set up") << false << false << false << int(Onboarding::show);
        QTest::newRow("accounts already there") << false << true << false << int(Onboarding::markDone);
        QTest::newRow("demo run") << false << false << true << int(Onboarding::markDone);
        // Once onboarding is done it stays as it is, with or without accounts; accounts and the
        // demo flag count only before that.
        QTest::newRow("done before, no accounts") << true << false << false << int(Onboarding::unchanged);
        QTest::newRow("done before, accounts") << true << true << false << int(Onboarding::unchanged);
    }
    void onboarding()
    {
        QFETCH(bool, onboarded);
        QFETCH(bool, hasAccounts);
        QFETCH(bool, demo);
        QFETCH(int, decision);
        QCOMPARE(int(LaunchRules::decideOnboarding(onboarded, hasAccounts, demo)), decision);
    }

    // Three outcomes are told apart: not handled means no request at all, handled with an empty
    // key means the window is only raised, and handled with a key opens that message.
    void urls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("key");
        // The "|" separators are percent-encoded in the link, so this row also proves that the key
        // comes back decoded.
        const QString key = QStringLiteral("5C1D0A52-0000-4000-8000-000000000001|INBOX|7|42");
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(key));
        QTest::newRow("open with id") << "solvane://open?id=" + encoded << true << key;
        QTest::newRow("the other scheme") << "quenfold://open?id=" + encoded << true << key;
        QTest::newRow("first id wins") << "solvane://open?id=A&id=B" << true << "A";
        QTest::newRow("open without id raises only") << "solvane://open" << true << QString();
        QTest::newRow("empty id raises only") << "solvane://open?id=" << true << QString();
        QTest::newRow("other host raises only") << "solvane://show?id=A" << true << QString();
        // Host names are case-insensitive (RFC 3986); QUrl folds them before anyone reads them.
        QTest::newRow("host case is folded") << "solvane://Open?id=A" << true << "A";
        QTest::newRow("mail link ignored") << "mailto:ann@example.org" << false << QString();
        // The host matches but the scheme doesn't, which shows that the host alone is not enough.
        QTest::newRow("web link ignored") << "https://open?id=A" << false << QString();
        QTest::newRow("shell text stays text") << "solvane://open?id=%24(rm%20-rf%20~)" << true << "$(rm -rf ~)";
    }
    void urls()
    {
        QFETCH(QString, url);
        QFETCH(bool, handled);
        QFETCH(QString, key);
        const std::optional<LaunchRules::URLRequest> request = LaunchRules::urlRequest(QUrl(url));
        QCOMPARE(request.has_value(), handled);
        // An absent key and an empty one compare alike here, which suits the rows that only raise
        // the window.
        if (request)
            QCOMPARE(request->openKey.value_or(QString()), key);
    }

    void activation_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("31 s") << 31 << true << true;
        QTest::newRow("exactly 30 s") << 30 << true << false;
        QTest::newRow("a moment ago") << 1 << true << false;
        QTest::newRow("never refreshed") << 600 << false << false;
    }
    void activation()
    {
        QFETCH(int, secondsAgo);
        QFETCH(bool, valid);
        QFETCH(bool, refreshes);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
        // An invalid time stands for "never refreshed", so that row's 600 seconds are ignored and
        // no refresh is expected.
        const QDateTime last = valid ? now.addSecs(-secondsAgo) : QDateTime();
        QCOMPARE(LaunchRules::refreshesOnActivation(last, now), refreshes);
        // The limit is strict and works in milliseconds: exactly 30,000 ms is still too recent,
        // one more is enough. Both checks are independent of the row.
        QVERIFY(!LaunchRules::refreshesOnActivation(now.addMSecs(-30'000), now));
        QVERIFY(LaunchRules::refreshesOnActivation(now.addMSecs(-30'001), now));
    }

    void argumentDomain_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("count");
        QTest::newRow("demo") << QStringList{"solvane", "-QFDemo", "YES"} << "QFDemo" << "YES" << 1;
        // An argument without a leading dash is skipped, and the pair after it is still found.
        QTest::newRow("after a URL")
            << QStringList{"solvane", "solvane://open?id=A", "-QFDemo", "NO"} << "QFDemo" << "NO" << 1;
        QTest::newRow("key without value") << QStringList{"solvane", "-QFDemo"} << "QFDemo" << QString() << 0;
        // Two dashes mark an option for someone else, so neither it nor the word after it enters
        // the domain.
        QTest::newRow("double dash is an option")
            << QStringList{"solvane", "--style", "Basic"} << "style" << QString() << 0;
        QTest::newRow("two pairs") << QStringList{"solvane", "-a", "1", "-b", "2"} << "b" << "2" << 2;
        // The first argument is skipped even when it looks like a key, which leaves "1" alone and
        // no pair.
        QTest::newRow("program name is no key") << QStringList{"-x", "1"} << "x" << QString() << 0;
    }
    void argumentDomain()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, count);
        const QHash<QString, QString> domain = UserDefaults::argumentDomain(arguments);
        QCOMPARE(domain.size(), count);
        QCOMPARE(domain.value(key), value);
    }

    void argumentsAreNeverWritten()
    {
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("Solvane.conf"));
        UserDefaults::setArguments({"solvane", "-QFDemo", "YES"});
        {
            // The inner scope destroys this instance before the file is opened again below.
            UserDefaults defaults(file);
            QVERIFY(defaults.boolValue(QStringLiteral("QFDemo")));
            // The argument answers a read but doesn't count as stored: boolValue() sees it,
            // contains() doesn't.
            QVERIFY(!defaults.contains(QStringLiteral("QFDemo")));
            // An ordinary value is written too, so that the second read proves the file was saved
            // and the missing argument isn't just due to an empty file.
            defaults.setValue(QStringLiteral("other"), 1);
        }
        // Must come before the second read, or the argument would still answer and hide whether it
        // had been written.
        UserDefaults::setArguments({});
        UserDefaults reread(file);
        QVERIFY(!reread.boolValue(QStringLiteral("QFDemo")));
        QVERIFY(!reread.contains(QStringLiteral("QFDemo")));
        QCOMPARE(reread.value(QStringLiteral("other")).toInt(), 1);
    }

    // The rows fix the precedence: having no accounts or adding one wins over the section, then
    // settings and subscriptions have their own pages, and the other sections listed share the
    // mailbox page.
    void pageSwitch_data()
    {
        QTest::addColumn<bool>("hasAccounts");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("page");
        QTest::newRow("no accounts beats settings") << false << false << "settings" << "addAccount";
        QTest::newRow("no accounts beats subscriptions") << false << false << "subscriptions" << "addAccount";
        QTest::newRow("adding over any page") << true << true << "inbox" << "addAccount";
        QTest::newRow("settings") << true << false << "settings" << "settings";
        QTest::newRow("subscriptions") << true << false << "subscriptions" << "subscriptions";
        QTest::newRow("inbox") << true << false << "inbox" << "mailbox";
        QTest::newRow("spam") << true << false << "spam" << "mailbox";
        QTest::newRow("starred") << true << false << "starred" << "mailbox";
    }
    void pageSwitch()
    {
        QFETCH(bool, hasAccounts);
        QFETCH(bool, adding);
        QFETCH(QString, section);
        QFETCH(QString, page);
        QCOMPARE(MainWindowController::pageFor(hasAccounts, adding, section), page);
    }

    void savedFrame_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("restores");
        QTest::newRow("saved") << "40 60 1300 900" << true;
        QTest::newRow("below the minimum") << "40 60 1000 600" << false;
        QTest::newRow("garbage") << "wide and tall" << false;
        QTest::newRow("three numbers") << "1 2 3" << false;
        QTest::newRow("absurd size") << "0 0 99999 99999" << false;
        QTest::newRow("none") << "" << false;
    }
    void savedFrame()
    {
        QFETCH(QString, text);
        QFETCH(bool, restores);
        const std::optional<QRect> frame = MainWindowController::savedFrame(text);
        QCOMPARE(frame.has_value(), restores);
        if (frame)
            QCOMPARE(MainWindowController::frameText(*frame), text);
    }

    void screens()
    {
        // No screens module is linked into this program: every slot stays empty.
        QVERIFY(ScreenDirectory::screen(QStringLiteral("MessageList")).isEmpty());
        QVERIFY(ScreenDirectory::screen(QStringLiteral("../App/MainWindow")).isEmpty());
        QVERIFY(ScreenDirectory::screen(QString()).isEmpty());
    }

    // The scheme may come wrapped in a QDBusVariant or plain, and 1 means dark in both forms. The
    // text "1" is refused although QVariant could convert it to a number.
    void portalValues_data()
    {
        QTest::addColumn<QVariant>("scheme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("prefer dark") << QVariant::fromValue(QDBusVariant(QVariant(uint(1)))) << true;
        QTest::newRow("prefer light") << QVariant::fromValue(QDBusVariant(QVariant(uint(2)))) << false;
        QTest::newRow("no preference") << QVariant::fromValue(QDBusVariant(QVariant(uint(0)))) << false;
        QTest::newRow("plain 1") << QVariant(uint(1)) << true;
        QTest::newRow("text is not a scheme") << QVariant(QStringLiteral("1")) << false;
        QTest::newRow("nothing") << QVariant() << false;
    }
    void portalValues()
    {
        QFETCH(QVariant, scheme);
        QFETCH(bool, dark);
        QCOMPARE(DesktopSettings::isDarkScheme(scheme), dark);
        // The meaning is inverted: false asks for reduced motion, true doesn't, and a missing
        // value counts as no request.
        QVERIFY(DesktopSettings::isReduceMotion(QVariant::fromValue(QDBusVariant(QVariant(false)))));
        QVERIFY(!DesktopSettings::isReduceMotion(QVariant::fromValue(QDBusVariant(QVariant(true)))));
        QVERIFY(!DesktopSettings::isReduceMotion(QVariant()));
    }

    void forwardedURLsAreBounded()
    {
        QStringList many;
        for (int i = 0; i < 100; ++i)
            many << QStringLiteral("solvane://open?id=%1").arg(i);
        QCOMPARE(SingleInstance::acceptedURLs(many).size(), SingleInstance::maxURLs);
        // The fixed part adds 18 characters to a tail that already has the maximum length, so the
        // whole exceeds the limit.
        const QString huge = QStringLiteral("solvane://open?id=") + QString(SingleInstance::maxURLLength, u'x');
        // Only the oversized entry is dropped; the valid one beside it survives. In the last check
        // a raw space is enough to have a URL refused.
        QCOMPARE(SingleInstance::acceptedURLs({huge, QStringLiteral("solvane://open")}).size(), 1);
        QCOMPARE(SingleInstance::acceptedURLs({QStringLiteral("solvane://open?id=a b")}).size(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_LaunchRules)
#include "tst_LaunchRules.moc"
