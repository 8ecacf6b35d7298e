// The menu's spam item on a real server: Not Spam on a junk message moves it to the inbox on
// Dovecot, Report Spam on an inbox message moves it to Junk.
#include "store/SessionTestSupport.h"

#include "Peers.h"
#include "app/AppModel.h"
#include "app/MainMenu.h"
#include "model/MailCache.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using namespace solvane::test;
using namespace solvane::testing;

namespace {

// The Message-ID is a new UUID on each call, so two mails with the same subject still count as
// different messages. Both values go into one arg() call, which fills the places in a single pass:
// a "%2" inside the subject would stay as text.
QByteArray mail(const QString &subject)
{
    return QStringLiteral("From: Sender <sender@example.org>\r\nTo: me@example.org\r\nSubject: %1\r\n"
                          "Date: Fri, 01 Mar 2024 12:00:00 +0000\r\nMessage-ID: <%2@test>\r\n\r\nBody\r\n")
        .arg(subject, QUuid::createUuid().toString(QUuid::WithoutBraces))
        .toUtf8();
}

QStringList subjects(const QList<MessageSummary> &list)
{
    QStringList out;
    for (const MessageSummary &m : list)
        out.append(m.subject);
    return out;
}

} // namespace

// The temporary directory is a member so that it outlasts every row; it is removed when the test
// object goes.
class TestMainMenuMail : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Set before any store or defaults object exists, so what follows the XDG directories
        // lands in the temporary home, not in the user's own.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("SOLVANE_EXTRA_CA_CERTS", caCertificate().toUtf8());
        QVERIFY2(Dovecot().valid(), "the dovecot fixture has not run");
    }

    // The page is the section opened in the model, while from and to are mailbox names on the
    // server.
    void spamItemMovesOnTheServer_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("toast");
        QTest::newRow("not spam: junk to the inbox") << "spam" << "Junk" << "INBOX" << "Not Spam" << "Moved to Inbox";
        QTest::newRow("report spam: inbox to junk") << "inbox" << "INBOX" << "Junk" << "Report Spam" << "Moved to Spam";
    }
    void spamItemMovesOnTheServer()
    {
        QFETCH(QString, page);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, title);
        QFETCH(QString, toast);

        Dovecot dovecot;
        // A new user for each row keeps the counts exact: one message in each mailbox before the
        // move, none and two after it.
        const Dovecot::User user = dovecot.freshUser();
        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), mail(QStringLiteral("Inbox mail"))));
        QVERIFY(dovecot.save(user.name, QStringLiteral("Junk"), mail(QStringLiteral("Junk mail"))));
        Account account = localAccount(dovecot.port, user.name);
        account.imap.host = QStringLiteral("localhost");
        // The store is not handed the account, so it has to be saved before the store is made. A
        // false result means success here, as with the refresh below.
        QVERIFY(!MailCache::saveAccounts({account}));
        Preferences preferences;
        preferences.setSmartInbox(false);
        MailStore::Environment environment;
        const QString password = user.password;
        environment.passwords = [password](const QUuid &) { return std::optional<QString>(password); };
        environment.timeout = 20;
        // Declared ahead of the model and the menu, which hold pointers to it, so it is destroyed
        // after them.
        MailStore store(&preferences, false, environment);
        AppModel::Environment modelEnvironment;
        modelEnvironment.defaults = std::make_shared<UserDefaults>(home.filePath(QStringLiteral("d.conf")));
        AppModel model(&store, &preferences, modelEnvironment);
        QVERIFY(!runTask(store.refresh({MailboxKind::inbox, MailboxKind::junk})));

        MainMenu menu({});
        menu.setModel(&model);
        model.setSectionName(page);
        QCOMPARE(model.visibleMessages().size(), 1);
        const MessageSummary moving = model.visibleMessages().first();
        model.select(moving);
        QCOMPARE(menu.state(MainMenu::Command::reportSpam).title, title);
        QVERIFY(menu.perform(MainMenu::Command::reportSpam));
        QCOMPARE(model.toast()->message, toast);
        // Checked without waiting: the row leaves the list at once, before the server is asked
        // about the move.
        QVERIFY(model.visibleMessages().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(dovecot.status(user.name, from, QStringLiteral("messages")), 0, 20000);
        // Read once, with no retry: when the source is empty, the message must already be in the
        // target.
        QCOMPARE(dovecot.status(user.name, to, QStringLiteral("messages")), 2);
        if (to == u"INBOX") // Not Spam fetches the inbox again, which then lists the message
            QTRY_VERIFY_WITH_TIMEOUT(subjects(store.messages(MailboxKind::inbox, MailScope::everything()))
                                         .contains(QStringLiteral("Junk mail")),
                                     20000);
        // The store is a local, so background work has to end before the slot returns and destroys
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(store.syncing().isEmpty() && store.pendingRemovals().isEmpty(), 20000);
    }
};

// Needs no display: the model and menu run here without a window, on a core application's event
// loop.
QTEST_GUILESS_MAIN(TestMainMenuMail)
#include "tst_MainMenuMail.moc"
