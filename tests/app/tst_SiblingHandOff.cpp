// Handing a message to the sibling day planner: the URL it travels in, and the three outcomes
// against a stub sibling app installed in a private data folder (its Exec records how it was
// started), found through xdg-mime and opened through the desktop's URL handling.
#include "app/LocalDateFormat.h"
#include "app/SiblingHandOff.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace solvane;

namespace {

// Each call makes a new account ID, so two messages from the same arguments differ there. The
// comparisons in this file rest on subject, sender and date.
MessageSummary message(const QString &subject, std::optional<MailAddress> from)
{
    MessageSummary m;
    m.accountID = QUuid::createUuid();
    m.folder = QStringLiteral("INBOX");
    m.uid = 1;
    m.subject = subject;
    m.from = std::move(from);
    // A fixed moment in UTC. With TZ set to UTC in initTestCase it stays 5 January in local time,
    // as handOffURL expects.
    m.date = QDateTime(QDate(2026, 1, 5), QTime(15, 4), Qt::UTC);
    return m;
}

} // namespace

// The tests steer the desktop lookup through XDG variables of this process, which the helpers and
// the stub started from here inherit. freshDesktop has to come before installStub, which reads
// XDG_DATA_HOME and the log path it sets.
class TestSiblingHandOff : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Where the stub of the current desktop writes. freshDesktop points it at a new path, so the
    // starts of one test are not counted in another.
    QString log;

    // A fresh desktop: private data and config folders, no system applications.
    void freshDesktop(const QString &name)
    {
        const QString root = home.filePath(name);
        QVERIFY(QDir().mkpath(root + QStringLiteral("/data/applications")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/config")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/system")));
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
        // An empty folder in place of the system ones, so a day planner really installed on the
        // machine is not found.
        qputenv("XDG_DATA_DIRS", (root + QStringLiteral("/system")).toUtf8());
        log = root + QStringLiteral("/started.log");
    }

    // The stub app: records its arguments (or "launched" without any), one start a line.
    void installStub(bool handlesScheme)
    {
        const QString data = qEnvironmentVariable("XDG_DATA_HOME");
        const QString script = data + QStringLiteral("/stub.sh");
        QFile s(script);
        QVERIFY(s.open(QIODevice::WriteOnly));
        // With no arguments the script appends "launched"; otherwise it appends each argument on a
        // line of its own. A URL passed as one argument therefore makes one line, which is how the
        // tests count starts.
        s.write("#!/bin/sh\nif [ $# -eq 0 ]; then echo launched >>'" + log.toUtf8()
                + "'; else printf '%s\\n' \"$@\" >>'" + log.toUtf8() + "'; fi\n");
        // Closing writes the buffered script to disk before anything can start it.
        s.close();
        // A newly written file has no execute permission, and Exec runs the script directly.
        QVERIFY(s.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The file is named by siblingAppDesktopID(), the same ID that is registered with xdg-mime
        // below.
        QFile desktop(data + QStringLiteral("/applications/") + siblingAppDesktopID());
        QVERIFY(desktop.open(QIODevice::WriteOnly));
        // "%u" is replaced by the URL on opening, so a stub that handles the scheme gets one
        // argument. Without it the entry declares no scheme and the script starts with none.
        desktop.write("[Desktop Entry]\nType=Application\nName=Day planner stub\nExec=" + script.toUtf8()
                      + (handlesScheme ? " %u\nMimeType=x-scheme-handler/marlune;\n" : "\n"));
        desktop.close();
        // Declaring the MIME type is followed by making the stub the default handler. execute()
        // waits for xdg-mime, so the association is in place when the helper returns.
        if (handlesScheme)
            QCOMPARE(QProcess::execute(QStringLiteral("xdg-mime"),
                                       {QStringLiteral("default"), siblingAppDesktopID(),
                                        QStringLiteral("x-scheme-handler/marlune")}),
                     0);
    }

    // Until the stub has run once there is no file, and the empty list lets callers poll. Skipping
    // empty parts drops the piece after the last newline, so the size equals the number of lines.
    QStringList started() const
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // The notes carry a local date as text, so zone and locale are fixed before any test
        // formats one.
        qputenv("TZ", "UTC");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void handOffURL_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("name"); // null: no display name
        QTest::addColumn<bool>("hasSender");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sender");
        QTest::newRow("delimiters survive") << "Q3 plan + budget & notes #2 = done" << "Ann" << true
                                            << "Q3 plan + budget & notes #2 = done" << "Ann";
        // Spaces and a newline count as no subject, while the name of three spaces two rows down
        // is kept as it is.
        QTest::newRow("empty subject") << "  \n" << "Ann" << true << "(no subject)" << "Ann";
        QTest::newRow("no display name: the address") << "Hi" << QString() << true << "Hi" << "ann@x.example";
        QTest::newRow("a name of spaces is a name") << "Hi" << "   " << true << "Hi" << "   ";
        QTest::newRow("no sender") << "Hi" << QString() << false << "Hi" << "";
    }
    void handOffURL()
    {
        QFETCH(QString, subject);
        QFETCH(QString, name);
        QFETCH(bool, hasSender);
        QFETCH(QString, title);
        QFETCH(QString, sender);
        std::optional<MailAddress> from;
        // A null name becomes an absent display name, which leads to the address. A name of spaces
        // stays a present value.
        if (hasSender)
            from = MailAddress{name.isNull() ? std::nullopt : std::optional<QString>(name), QStringLiteral("ann@x.example")};
        const QUrl url = siblingHandOffURL(message(subject, from));
        QCOMPARE(url.scheme(), QStringLiteral("marlune"));
        QCOMPARE(url.host(), QStringLiteral("add"));
        QCOMPARE(url.path(), QString());
        const QUrlQuery query(url);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).first, QStringLiteral("title"));
        QCOMPARE(items.at(1).first, QStringLiteral("notes"));
        // The encoded form carries "+" escaped, so no decoder reads it as a space.
        const QString encoded = url.toString(QUrl::FullyEncoded);
        // Takes the raw title: what follows the first "=", up to the next "&". For "Q3 plan +
        // budget & notes #2 = done" this works just if the title's own "&" is escaped; a bare one
        // would cut it after "budget ".
        QCOMPARE(QUrl::fromPercentEncoding(encoded.section(u'=', 1).section(u'&', 0, 0).toUtf8()), title);
        QVERIFY(!encoded.section(u'?', 1).contains(u'+'));
        QCOMPARE(items.at(1).second, QStringLiteral("From ") + sender + QStringLiteral(" · ")
                                         + localDateTime(message(subject, from).date, DateStyle::abbreviated));
        // The check above formats its expectation with the same localDateTime, so this one holds
        // the date against fixed text.
        QVERIFY(items.at(1).second.contains(QStringLiteral("Jan 5, 2026")));
    }

    void pageAddress()
    {
        const QUrl page = siblingAppPageURL();
        QCOMPARE(page.scheme(), QStringLiteral("https"));
        QCOMPARE(page.path(), QStringLiteral("/"));
        QCOMPARE(page.query(), QStringLiteral("utm_source=quenfold&utm_medium=app&utm_campaign=add_to_marlune"));
    }

    // The whole path with real tools: the scheme is found, the URL opened, and the stub logs what
    // reached it. The clipboard text set beforehand shows that this outcome does not copy the
    // subject.
    void openedThroughTheScheme()
    {
        freshDesktop(QStringLiteral("scheme"));
        installStub(true);
        QVERIFY(canOpenSiblingAppURL());
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        const MessageSummary m = message(QStringLiteral("Dinner & drinks + #1"), MailAddress{QStringLiteral("Ann"), QStringLiteral("a@x")});
        QCOMPARE(handOffToSiblingApp(m), SiblingHandOff::opened);
        // opened is returned without waiting for the stub, so the log is polled.
        QTRY_COMPARE_WITH_TIMEOUT(started().size(), 1, 10000);
        const QUrl received(started().at(0));
        QCOMPARE(QUrlQuery(received).queryItemValue(QStringLiteral("title"), QUrl::FullyDecoded),
                 QStringLiteral("Dinner & drinks + #1"));
        // Handing over the same message again is another start, not a repeat to be dropped; the
        // log grows to two lines.
        QCOMPARE(handOffToSiblingApp(m), SiblingHandOff::opened);
        QTRY_COMPARE_WITH_TIMEOUT(started().size(), 2, 10000);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    }

    // The scheme has a handler, yet the opener replaced below reports failure. The hand-off then
    // has to take the same way as without the scheme.
    void failedOpenIsNotReportedAsOpened()
    {
        freshDesktop(QStringLiteral("refusing"));
        installStub(true);
        SiblingDesktop desktop;
        desktop.openUrl = [](const QUrl &) { return false; };
        QStringList launched;
        // Records the file and claims success without starting anything, so the test can count the
        // launches.
        desktop.launch = [&](const QString &file) {
            launched.append(file);
            return true;
        };
        QCOMPARE(handOffToSiblingApp(message(QStringLiteral("Hi"), std::nullopt), desktop),
                 SiblingHandOff::copiedAndLaunched);
        QCOMPARE(launched.size(), 1);
    }

    void copiedAndLaunchedWithoutTheScheme()
    {
        freshDesktop(QStringLiteral("noscheme"));
        installStub(false);
        QVERIFY(!canOpenSiblingAppURL());
        const MessageSummary m = message(QStringLiteral(" Quarterly review "), MailAddress{QStringLiteral("Ann"), QStringLiteral("a@x")});
        QCOMPARE(handOffToSiblingApp(m), SiblingHandOff::copiedAndLaunched);
        // The subject " Quarterly review " is copied without its outer spaces.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Quarterly review"));
        QTRY_COMPARE_WITH_TIMEOUT(started(), QStringList{QStringLiteral("launched")}, 10000);
    }

    // No stub is installed and the system folder is empty, so there is nothing to open or launch.
    // The clipboard must keep its text, as a copied subject would have no app to go to.
    void notInstalledTouchesNothing()
    {
        freshDesktop(QStringLiteral("absent"));
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        QVERIFY(!canOpenSiblingAppURL());
        QCOMPARE(handOffToSiblingApp(message(QStringLiteral("Hi"), std::nullopt)), SiblingHandOff::notInstalled);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    }
};

// The clipboard belongs to QGuiApplication, so this test needs the GUI main.
QTEST_MAIN(TestSiblingHandOff)
#include "tst_SiblingHandOff.moc"
