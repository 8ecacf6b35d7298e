// The reader's load sequence against the real Dovecot: marking read reaches the server, also
// for a body the store already holds, and a message expunged elsewhere says so.
#include "Peers.h"
#include "store/SessionTestSupport.h"

#include "model/MailCache.h"
#include "model/Preferences.h"
#include "screens/mailbox/ReaderLoad.h"
#include "store/MailStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using namespace solvane::test;
using solvane::testing::Dovecot;

namespace {

// Wraps loadMessage() as a task without a result, for runTask(). The message is taken by value, so
// the coroutine holds its own copy while it is suspended.
QCoro::Task<void> open(MailStore *store, MessageSummary message)
{
    co_await store->loadMessage(message);
}

} // namespace

class tst_ReaderDovecot : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Built in initTestCase() rather than with the object, because the environment variables for
    // the data and config folders have to be set first.
    std::unique_ptr<Preferences> preferences;
    Dovecot dovecot;

    // Saves the account before it builds the store, since the store takes its accounts from there:
    // the tests read accounts().first() without adding one. The preferences are lent to the store
    // and have to outlive it.
    std::unique_ptr<MailStore> makeStore(const Dovecot::User &user)
    {
        Account account = localAccount(dovecot.port, user.name);
        account.imap.host = QStringLiteral("localhost");
        MailCache::saveAccounts({account});
        MailStore::Environment env;
        // Holds its own copy of the password, so it doesn't depend on the caller's user, and gives
        // the same answer for any account id.
        env.passwords = [password = user.password](const QUuid &) { return std::optional<QString>(password); };
        return std::make_unique<MailStore>(preferences.get(), false, env);
    }

    // Builds a complete message with CRLF line ends and a blank line before the body. The new UUID
    // gives each mail its own Message-ID.
    static QByteArray mail(const QString &subject, const QString &body)
    {
        return QStringLiteral("From: Sender <sender@example.org>\r\nTo: me@example.org\r\nSubject: %1\r\n"
                              "Date: Fri, 01 Mar 2024 12:00:00 +0000\r\nMessage-ID: <%2@test>\r\n\r\n%3\r\n")
            .arg(subject, QUuid::createUuid().toString(QUuid::WithoutBraces), body)
            .toUtf8();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Points data and settings at the temporary home, so the tests don't touch the files of
        // whoever runs them.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        QVERIFY2(dovecot.valid(), "the dovecot fixture has not run");
        qputenv("SOLVANE_EXTRA_CA_CERTS", solvane::testing::caCertificate().toUtf8());
        preferences = std::make_unique<Preferences>();
    }

    void opensAndMarksRead_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("from the server") << false;
        QTest::newRow("already in the store") << true;
    }

    void opensAndMarksRead()
    {
        QFETCH(bool, cached);
        const Dovecot::User user = dovecot.freshUser();
        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), mail(QStringLiteral("Hello"), QStringLiteral("The body"))));
        auto store = makeStore(user);
        const QUuid id = store->accounts().first().id;
        // runTask() returns something that tests true on an error, so the negation means the sync
        // succeeded.
        QVERIFY(!runTask(store->sync(id, {MailboxKind::inbox})));
        const MessageSummary m = store->snapshots().value(id).messages.value(MailboxKind::inbox).value(0);
        QVERIFY(!m.isSeen);
        // Opened once before (the body is in the store's parsed cache), or never (and not even
        // on disk, so it comes from the server).
        if (cached) {
            QVERIFY(!runTask(open(store.get(), m)));
        } else {
            // The order matters: a write that finishes after the removal would put the file back,
            // and the body would no longer come from the server.
            MailCache::waitForWrites(); // the sync's body write may still be on its way
            QFile::remove(MailCache::messageURL(m));
        }
        QCOMPARE(store->cachedMessage(m.id()).has_value(), cached);
        // Still 1 in the cached row too, although the body has been loaded there. Loading through
        // the store alone doesn't mark the message read, so the 0 at the end is the reader's
        // doing.
        QCOMPARE(dovecot.status(user.name, QStringLiteral("INBOX"), QStringLiteral("unseen")), 1);

        ReaderLoad reader(store.get(), m);
        reader.appear();
        // Checked before the event loop runs again: a cached body is there as soon as appear()
        // returns, one from the server is not.
        QCOMPARE(reader.content().has_value(), cached);
        QTRY_VERIFY(reader.content());
        QVERIFY(reader.content()->text->contains(QLatin1String("The body")));
        // Asks the server itself and polls, because the read mark travels there after the body is
        // shown.
        QTRY_COMPARE(dovecot.status(user.name, QStringLiteral("INBOX"), QStringLiteral("unseen")), 0);
    }

    void expungedElsewhere()
    {
        const Dovecot::User user = dovecot.freshUser();
        QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), mail(QStringLiteral("Gone"), QStringLiteral("Soon gone"))));
        auto store = makeStore(user);
        const QUuid id = store->accounts().first().id;
        QVERIFY(!runTask(store->sync(id, {MailboxKind::inbox})));
        const MessageSummary m = store->snapshots().value(id).messages.value(MailboxKind::inbox).value(0);
        MailCache::waitForWrites(); // the sync's body write may still be on its way
        // With the file gone and nothing in the store's cache, the reader has to ask the server,
        // which is where it learns that the message has disappeared.
        QFile::remove(MailCache::messageURL(m));
        QVERIFY(!store->cachedMessage(m.id()));
        // Starts at -1, so a command that never ran can't be taken for one that ended with 0.
        int status = -1;
        // Expunges through the server's admin tool, so the store isn't told and still lists the
        // message.
        dovecot.doveadm({QStringLiteral("expunge"), QStringLiteral("-u"), user.name, QStringLiteral("mailbox"),
                         QStringLiteral("INBOX"), QStringLiteral("all")},
                        {}, &status);
        QCOMPARE(status, 0);

        ReaderLoad reader(store.get(), m);
        reader.appear();
        QTRY_VERIFY(reader.failure());
        QCOMPARE(*reader.failure(), QStringLiteral("The message is no longer on the server."));
        QVERIFY(!reader.content());
    }
};

QTEST_GUILESS_MAIN(tst_ReaderDovecot)
#include "tst_ReaderDovecot.moc"
