// The real program in demo mode, read the way a screen reader reads it: over the AT-SPI
// accessibility bus of a private session, walked from outside by a small pyatspi script.
// On each screen the landmarks a user navigates by are there with their roles, and no
// element that is shown and can be used is nameless or named by accident (an object's
// debug text, an empty part of a joined name).
#include "app/OutsideDesktop.h"

#include <QRegularExpression>

namespace {

struct Element
{
    int depth = 0;
    QString role;
    QString name;
    QStringList states;
    bool showing() const { return states.contains(QStringLiteral("showing")); }
};

QList<Element> parseTree(const QString &text)
{
    QList<Element> elements;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 4)
            continue;
        elements.append({fields[0].toInt(), fields[1], fields[2], fields[3].split(u' ', Qt::SkipEmptyParts)});
    }
    return elements;
}

// "role|name" or "role|name|state"; a name ending in "*" matches by its beginning; a leading
// "!" asks that nothing shown matches.
bool holds(const QList<Element> &tree, QString expected)
{
    if (expected.startsWith(u'!'))
        return !holds(tree, expected.mid(1));
    const QStringList parts = expected.split(u'|');
    QString name = parts.value(1);
    const bool prefix = name.endsWith(u'*');
    if (prefix)
        name.chop(1);
    for (const Element &element : tree) {
        if (!element.showing() || element.role != parts[0])
            continue;
        if (prefix ? !element.name.startsWith(name) : element.name != name)
            continue;
        if (parts.size() > 2 && !element.states.contains(parts[2]))
            continue;
        return true;
    }
    return false;
}

// Roles a user operates or moves through: each needs a name to be read out.
bool usable(const QString &role)
{
    static const QStringList roles = {
        QStringLiteral("push button"), QStringLiteral("toggle button"), QStringLiteral("check box"),
        QStringLiteral("radio button"), QStringLiteral("page tab"), QStringLiteral("text"),
        QStringLiteral("password text"), QStringLiteral("combo box"), QStringLiteral("menu item"),
        QStringLiteral("list item"), QStringLiteral("link"), QStringLiteral("slider"), QStringLiteral("heading")};
    return roles.contains(role);
}

} // namespace

class tst_AccessibleWindow : public QObject
{
    Q_OBJECT
    OutsideDesktop desktop;
    QProcess solvane;
    QString window;
    QString python;

    QList<Element> walk()
    {
        return parseTree(desktop.run(python, {QString::fromLocal8Bit(qgetenv("SOLVANE_SOURCE_DIR"))
                                                  + QStringLiteral("/tests/app/accessible_tree.py"),
                                              QStringLiteral("Solvane")},
                                     60000));
    }

    void stop()
    {
        if (solvane.state() == QProcess::NotRunning)
            return;
        solvane.kill();
        solvane.waitForFinished(5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        python = QStringLiteral("/usr/bin/python3");
        if (desktop.run(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi; print('ok')")}).trimmed()
            != QStringLiteral("ok"))
            QSKIP("needs python3-pyatspi (scripts/install-deps installs it)");
        QVERIFY(desktop.start());
    }

    void cleanupTestCase() { stop(); }

    void screenReads_data()
    {
        QTest::addColumn<QStringList>("launch");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("landmarks");
        const QStringList demo{QStringLiteral("-QFDemo"), QStringLiteral("YES")};
        // In order: a row without a launch starts where the one before left the window.
        // A fresh home starts in onboarding (a demo launch marks onboarding done, so it comes after).
        QTest::newRow("welcome") << QStringList{QStringLiteral("-QFDemo"), QStringLiteral("NO")} << QString()
                                 << QStringList{QStringLiteral("image|Solvane"), QStringLiteral("push button|Get Started")};
        QTest::newRow("privacy") << QStringList() << QStringLiteral("Return")
                                 << QStringList{QStringLiteral("push button|Add Your First Inbox")};
        QTest::newRow("add an inbox")
            << QStringList() << QStringLiteral("Return")
            << QStringList{QStringLiteral("push button|Gmail, App password"),
                           QStringLiteral("push button|Other, Any IMAP mailbox"), QStringLiteral("push button|Back")};
        QTest::newRow("message list")
            << demo << QString()
            << QStringList{QStringLiteral("push button|New Message"), QStringLiteral("text|Search"),
                           QStringLiteral("heading|Inboxes"),
                           QStringLiteral("push button|Check for new mail (Ctrl+Shift+N)"),
                           QStringLiteral("list item|Stripe, Your Stripe verification code, *")};
        QTest::newRow("reader") << QStringList() << QStringLiteral("Down")
                                << QStringList{QStringLiteral("push button|Archive (E)"),
                                               QStringLiteral("heading|Your Stripe verification code"),
                                               QStringLiteral("push button|Copy"),
                                               QStringLiteral("!link|Try Again"),
                                               QStringLiteral("document web|*")};
        QTest::newRow("compose") << QStringList() << QStringLiteral("c")
                                 << QStringList{QStringLiteral("text|To"), QStringLiteral("text|Subject"),
                                                QStringLiteral("text|Message"), QStringLiteral("push button|Send"),
                                                QStringLiteral("push button|Discard (Esc)")};
        QTest::newRow("settings") << QStringList() << QStringLiteral("Escape ctrl+comma")
                                  << QStringList{QStringLiteral("heading|APPEARANCE"),
                                                 QStringLiteral("radio button|Auto|checked"),
                                                 QStringLiteral("check box|Smart Inbox|checked"),
                                                 QStringLiteral("push button|Rename")};
    }

    void screenReads()
    {
        QFETCH(QStringList, launch);
        QFETCH(QString, keys);
        if (!launch.isEmpty()) {
            stop();
            QProcessEnvironment environment = desktop.environment;
            // The bridge otherwise waits for a screen reader to announce itself on the bus.
            environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
            solvane.setProcessEnvironment(environment);
            solvane.start(qEnvironmentVariable("SOLVANE_PROGRAM"), launch);
            QVERIFY(solvane.waitForStarted());
            QVERIFY(!(window = desktop.waitForMainWindow(30000)).isEmpty());
        }
        QFETCH(QStringList, landmarks);
        if (!keys.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(desktop.activate(window), 10000);
            desktop.run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                               QStringLiteral("300"), QStringLiteral("--window"), window}
                                                       + keys.split(u' '));
        }
        // Walked again until the screen has settled, within a wall-clock bound (a walk takes a
        // while, so an iteration-counting wait would stretch far past it).
        QList<Element> tree;
        QStringList missing;
        QDeadlineTimer deadline(30000);
        do {
            tree = walk();
            missing.clear();
            for (const QString &landmark : landmarks)
                if (!holds(tree, landmark))
                    missing << landmark;
        } while (!missing.isEmpty() && !deadline.hasExpired() && (QTest::qWait(200), true));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not read: ") + missing.join(QStringLiteral("; "))));

        static const QRegularExpression accidental(QStringLiteral("QQuick|QObject|\\(0x|undefined|\\[object|^, |, $"));
        for (const Element &element : tree) {
            if (!element.showing() || !usable(element.role))
                continue;
            const QString where = element.role + QStringLiteral(" “") + element.name + QStringLiteral("”");
            QVERIFY2(!element.name.trimmed().isEmpty(), qPrintable(QStringLiteral("nameless ") + where));
            QVERIFY2(!accidental.match(element.name).hasMatch(), qPrintable(QStringLiteral("named by accident: ") + where));
        }
    }
};

QTEST_GUILESS_MAIN(tst_AccessibleWindow)
#include "tst_AccessibleWindow.moc"
