// A reply written on the card to a message the store synced from Dovecot: it reaches the SMTP
// server answering the original, and the original is marked answered on the IMAP server.
#include "ComposeSendFixture.h"

#include "screens/compose/ComposeCard.h"

using namespace solvane;
using namespace solvane::test;
using namespace solvane::testing;

namespace {

// Runs one reply from end to end against live test servers. A question is saved in the inbox of a
// fresh Dovecot user, the store syncs it, the model opens a reply to it and the card sends that
// through the SMTP peer. The test then reads what the peer received and asks Dovecot for the flags
// of the original. Each step needs the result of the one before, and sync and sending run
// asynchronously, so the waits between them may take up to this many milliseconds, 20 seconds,
// each.
constexpr int serverWait = 20000;

// Mail lines end in CRLF. The Message-ID, the subject and the text line come back in the reply as
// In-Reply-To, "Re: Saturday" and the line quoted with "> ".
QByteArray question()
{
    return QByteArrayLiteral("From: Bob Stone <bob@example.org>\r\nTo: me@example.org\r\nSubject: Saturday\r\n"
                             "Date: Fri, 01 Mar 2024 12:00:00 +0000\r\nMessage-ID: <saturday@example.org>\r\n"
                             "Content-Type: text/plain; charset=utf-8\r\n\r\nShall we meet at nine?\r\n");
}

} // namespace

class TestComposeReply : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase()
    {
        useTestPeers(home);
        // A failed check in initTestCase() keeps the tests from running, so an absent server is
        // reported once, here.
        QVERIFY2(Dovecot().valid(), "the dovecot fixture has not run");
    }
    void replyAnswersTheOriginal();
};

void TestComposeReply::replyAnswersTheOriginal()
{
    Dovecot dovecot;
    // A fresh user has an inbox with nothing but the question, so the waits below can ask for
    // exactly one message.
    const Dovecot::User user = dovecot.freshUser();
    QVERIFY(!user.name.isEmpty());
    QVERIFY(dovecot.save(user.name, QStringLiteral("INBOX"), question()));

    SMTPPeer smtp = *SMTPPeer::load();
    Account account = makeAccount(user.name + QStringLiteral("@example.org"), Provider::ID::other);
    account.senderName = QStringLiteral("Ann Lee");
    account.username = user.name;
    account.imap = ServerSettings{QStringLiteral("localhost"), dovecot.port, ConnectionSecurity::tls};
    account.smtp = ServerSettings{QStringLiteral("localhost"), smtp.tls, ConnectionSecurity::tls};
    // The call gives back something true on failure, hence the negation. This is the SMTP
    // password; the Dovecot one reaches the store through environment.passwords below.
    QVERIFY(!Keychain::savePassword(smtp.password, account.id));
    QVERIFY(!MailCache::saveAccounts({account}));
    Preferences preferences;
    // With undo send on, the message would be held in the model as a pending send and not go
    // straight to the server.
    preferences.setUndoSend(false);
    preferences.setAddSignature(false);
    MailStore::Environment environment;
    // The lambda keeps its own copy of the password and gives it for whatever account id is asked.
    environment.passwords = [pw = user.password](const QUuid &) { return std::optional<QString>(pw); };
    environment.timeout = 20;
    MailStore store(&preferences, false, environment);
    store.setAccounts({account});
    AppModel::Environment modelEnvironment;
    modelEnvironment.clock = std::make_shared<ManualClock>();
    modelEnvironment.defaults = std::make_shared<UserDefaults>(home.filePath(QStringLiteral("defaults.conf")));
    AppModel model(&store, &preferences, modelEnvironment);

    // The task is kept but not awaited: the wait on the next line runs the event loop, which lets
    // the sync go on.
    QCoro::Task<void> sync = store.sync(account.id, {MailboxKind::inbox});
    QTRY_COMPARE_WITH_TIMEOUT(store.snapshots().value(account.id).messages.value(MailboxKind::inbox).size(), 1, serverWait);
    const MessageSummary original = store.snapshots().value(account.id).messages.value(MailboxKind::inbox).first();
    model.select(original);
    model.reply(false);
    QTRY_VERIFY_WITH_TIMEOUT(model.composing(), serverWait);
    QCOMPARE(model.compose()->kind, ComposeDraft::Kind::reply);

    ComposeCard card;
    card.setModel(&model);
    card.appear();
    QCOMPARE(card.title(), QStringLiteral("Reply"));
    QCOMPARE(card.focusField(), QStringLiteral("body")); // To is filled
    // The new text goes in front of the body the reply opened with, so the quoted question stays
    // below it and can be found in the sent bytes.
    card.setBody(QStringLiteral("Nine is fine.\n") + card.body());
    card.send();
    // The error and the closed draft are checked only after sending has ended, since the outcome
    // is not known before.
    QTRY_VERIFY_WITH_TIMEOUT(!card.sending(), serverWait);
    QVERIFY2(!card.hasError(), qPrintable(card.errorText()));
    QVERIFY(!model.composing());

    QTRY_COMPARE_WITH_TIMEOUT(smtp.received(user.name).size(), 1, serverWait);
    const QByteArray bytes = smtp.received(user.name).first().bytes;
    QVERIFY(bytes.contains("To: Bob Stone <bob@example.org>"));
    QVERIFY(bytes.contains("In-Reply-To: <saturday@example.org>"));
    QVERIFY(bytes.contains("Subject: Re: Saturday"));
    QVERIFY(bytes.contains("Nine is fine."));
    QVERIFY(bytes.contains("> Shall we meet at nine?"));
    // The flag is polled because it may reach the IMAP server after the card is done. Each try
    // runs doveadm again, and the doubled backslash in the literal stands for the single one in
    // \Answered.
    QTRY_VERIFY_WITH_TIMEOUT(dovecot.doveadm({QStringLiteral("-f"), QStringLiteral("flow"), QStringLiteral("fetch"),
                                              QStringLiteral("-u"), user.name, QStringLiteral("flags"),
                                              QStringLiteral("mailbox"), QStringLiteral("INBOX"), QStringLiteral("ALL")})
                                 .contains("\\Answered"),
                             serverWait);
    Keychain::deletePassword(account.id);
}

QTEST_MAIN(TestComposeReply)
#include "tst_ComposeReply.moc"
