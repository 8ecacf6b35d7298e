// Undo send through the real store: aiosmtpd receives (or refuses) and Dovecot files the Sent
// copy. The undo window runs on the hand-turned clock; only the deliveries take real time.
#include "ManualClock.h"
#include "store/SessionTestSupport.h"

#include "Peers.h"
#include "SMTPPeer.h"
#include "app/AppModel.h"
#include "model/KeyringPeer.h"
#include "model/Keychain.h"
#include "model/MailCache.h"
#include "platform/UserDefaults.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using namespace solvane::test;
using namespace solvane::testing;
using namespace std::chrono_literals;

namespace {

// Members are destroyed in reverse order, and the order matters: the model holds plain pointers to
// the store and the preferences, the store one to the preferences. The model therefore comes last
// and goes first.
struct UndoFixture {
    QTemporaryDir dir;
    Dovecot dovecot;
    // A new mailbox user for each fixture, so received() starts at zero in every test. It needs
    // dovecot, declared just above it.
    Dovecot::User user = dovecot.freshUser();
    // Dereferenced without a check, as initTestCase has already verified that load() gives a
    // result.
    SMTPPeer smtp = *SMTPPeer::load();
    Account account;
    // Shared with the model, so advancing it here moves the model's undo window.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    std::unique_ptr<AppModel> model;

    UndoFixture()
    {
        account = localAccount(dovecot.port, user.name);
        account.imap.host = QStringLiteral("localhost");
        account.smtp = ServerSettings{QStringLiteral("localhost"), smtp.tls, ConnectionSecurity::tls};
        // Both save calls return something that is true on failure, hence the negation. They run
        // before the store and the model are made, so those start with the account and its
        // password in place.
        QVERIFY(!Keychain::savePassword(smtp.password, account.id));
        QVERIFY(!MailCache::saveAccounts({account}));
        preferences = std::make_unique<Preferences>();
        MailStore::Environment environment;
        const QString password = user.password;
        // Two passwords are in play: this one, captured by value, is the mailbox user's, while the
        // one saved in the keychain above is for the SMTP server.
        environment.passwords = [password](const QUuid &) { return std::optional<QString>(password); };
        environment.timeout = 20;
        store = std::make_unique<MailStore>(preferences.get(), false, environment);
        AppModel::Environment modelEnvironment;
        modelEnvironment.clock = clock;
        modelEnvironment.defaults = std::make_shared<UserDefaults>(dir.filePath(QStringLiteral("d.conf")));
        model = std::make_unique<AppModel>(store.get(), preferences.get(), modelEnvironment);
    }
    // The keyring outlives the fixture, so the entry of this account is removed by hand. The
    // temporary folder clears itself.
    ~UndoFixture() { Keychain::deletePassword(account.id); }

    // Asks the SMTP peer anew on each call. A refused message is not counted.
    int received() const { return int(smtp.received(user.name).size()); }

    // A draft as the compose card hands it over, and the message built from it.
    ComposeDraft draft(const QString &subject, const QString &to = QStringLiteral("ann@example.org")) const
    {
        ComposeDraft d;
        d.accountID = account.id;
        d.to = to;
        d.subject = subject;
        d.body = QStringLiteral("Hello\n\n-- \nMe");
        d.signature = QStringLiteral("-- \nMe");
        return d;
    }
    // Copies recipient, subject and body from the draft, so the message matches the draft that
    // goes along with it.
    OutgoingMessage outgoing(const ComposeDraft &d) const
    {
        OutgoingMessage m;
        m.from = MailAddress{QStringLiteral("Test User"), account.email};
        m.to = parseAddressList(d.to);
        m.subject = d.subject;
        m.body = d.body;
        return m;
    }
    // The draft travels with the message, so undo or a failure can reopen it under the same id.
    void send(const ComposeDraft &d) { model->send(outgoing(d), account, d); }
    // Empty when no toast is shown, so the tests can poll it without checking for one first.
    QString toastText() const { return model->toast() ? model->toast()->message : QString(); }
};

} // namespace

class TestUndoSend : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    // Points data and config at a temporary folder and adds the test CA, so TLS to the local
    // servers can be verified. A fixture that is not up fails here with its own message instead of
    // inside each test.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("SOLVANE_EXTRA_CA_CERTS", caCertificate().toUtf8());
        QVERIFY2(Dovecot().valid(), "the dovecot fixture has not run");
        QVERIFY2(SMTPPeer::load(), "the smtp fixture has not run");
        QVERIFY2(keyringpeer::use(QStringLiteral("unlocked")), "the keyring fixture is not running");
    }

    void windowEndDeliversExactlyOnce()
    {
        UndoFixture f;
        const ComposeDraft d = f.draft(QStringLiteral("Held"));
        // The draft is put on the card first, so that the check after sending proves the card was
        // closed.
        f.model->setCompose(d);
        f.send(d);
        QVERIFY(!f.model->composing());
        QVERIFY(f.model->hasPendingSend());
        const Toast sending = *f.model->toast();
        QCOMPARE(sending.message, QStringLiteral("Sending"));
        QCOMPARE(sending.actionTitle, std::optional<QString>(QStringLiteral("Undo")));
        // The countdown holds start and end of the window: 10000 ms on the manual clock.
        QCOMPARE(sending.countdown->first.msecsTo(sending.countdown->second), 10000);
        // One millisecond short of the end. Processing events gives a delivery started too early
        // the chance to show itself.
        f.clock->advance(9999ms);
        QCoreApplication::processEvents();
        QCOMPARE(f.received(), 0);
        // 9999 + 1 reaches 10000 exactly. The held message is released within this call, while the
        // delivery itself still takes real time.
        f.clock->advance(1ms);
        QVERIFY(!f.model->hasPendingSend());
        QTRY_COMPARE_WITH_TIMEOUT(f.toastText(), QStringLiteral("Sent"), 15000);
        QCOMPARE(f.received(), 1);
        // Far past the window nothing may fire again; the count stays at one.
        f.clock->advance(60s);
        QCOMPARE(f.received(), 1);
    }

    void undoDeliversNothingAndReopensTheDraft()
    {
        UndoFixture f;
        ComposeDraft d = f.draft(QStringLiteral("Taken back"));
        // An old error is set on purpose: a draft taken back by undo has to reopen without it.
        d.sendError = QStringLiteral("an earlier failure");
        f.send(d);
        f.clock->advance(5s);
        f.model->runToastAction(); // the toast's "Undo"
        QVERIFY(!f.model->hasPendingSend());
        QVERIFY(!f.model->toast());
        QVERIFY(f.model->composing());
        QCOMPARE(f.model->compose()->id, d.id);
        QCOMPARE(f.model->compose()->body, d.body);
        QCOMPARE(f.model->compose()->sendError, std::nullopt);
        // 5 s before the undo and 30 s after it make 35 s, well past the 10 s window, and still
        // nothing is delivered.
        f.clock->advance(30s);
        QCoreApplication::processEvents();
        QCOMPARE(f.received(), 0);
        f.model->undoSend(); // nothing held: nothing happens
        QCOMPARE(f.model->compose()->id, d.id);
    }

    void newDraftCommitsTheHeldMessageAtOnce()
    {
        UndoFixture f;
        f.send(f.draft(QStringLiteral("Committed early")));
        // Starting a new message ends the undo window of the held one. The clock has not moved, so
        // the delivery that follows comes from the commit and not from the timer.
        f.model->newMessage();
        QVERIFY(!f.model->hasPendingSend());
        QCOMPARE(f.toastText(), QStringLiteral("Sending")); // until "Sent" replaces it
        QTRY_COMPARE_WITH_TIMEOUT(f.received(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(f.toastText(), QStringLiteral("Sent"), 15000);
        QCOMPARE(f.model->compose()->kind, ComposeDraft::Kind::newMessage);
        f.clock->advance(20s); // the cancelled window delivers nothing more
        QCoreApplication::processEvents();
        QCOMPARE(f.received(), 1);
    }

    void quittingAwaitsTheHeldDelivery()
    {
        UndoFixture f;
        f.send(f.draft(QStringLiteral("Before quitting")));
        // Holds a task when something was waiting and nothing otherwise, so a caller can tell
        // whether there is a delivery to wait for.
        std::optional<QCoro::Task<void>> delivery = f.model->commitPendingSend();
        QVERIFY(delivery.has_value());
        // The task can be moved but not copied. waitFor runs the event loop until it is done, so
        // the count below needs no polling.
        QCoro::waitFor(std::move(*delivery));
        QCOMPARE(f.received(), 1);
        QVERIFY(!f.model->commitPendingSend().has_value());
    }

    void refusedMessageReopensWithTheServersText()
    {
        UndoFixture f;
        const ComposeDraft d = f.draft(QStringLiteral("To nobody"), QStringLiteral("refused@example.org"));
        f.send(d);
        f.clock->advance(10s);
        // Sending closed the card, and the refusal opens it again; that is the sign the delivery
        // has failed.
        QTRY_VERIFY_WITH_TIMEOUT(f.model->composing(), 15000);
        QCOMPARE(f.model->compose()->id, d.id);
        QCOMPARE(f.model->compose()->to, d.to);
        QVERIFY2(f.model->compose()->sendError.value_or(QString()).contains(QStringLiteral("User unknown")),
                 qPrintable(f.model->compose()->sendError.value_or(QString())));
        QVERIFY(!f.toastText().startsWith(QStringLiteral("Couldn't"))); // the card says it, no toast
    }

    // A delivery fails while the user writes another message: that message stays, and the
    // failed one opens with its error once the card is closed.
    void failedDraftWaitsForTheOpenCard()
    {
        UndoFixture f;
        const ComposeDraft failed = f.draft(QStringLiteral("Will fail"), QStringLiteral("refused@example.org"));
        f.send(failed);
        f.model->newMessage(QStringLiteral("other@example.org")); // commits the held one at once
        // The id of the card being written, kept to show that the failure does not replace it.
        const QUuid writing = f.model->compose()->id;
        QTRY_COMPARE_WITH_TIMEOUT(f.model->waitingDraftCount(), 1, 15000);
        QCOMPARE(f.model->compose()->id, writing);
        // Checked in three parts, as the server's own words stand between the quoted subject and
        // the closing sentence.
        QVERIFY(f.toastText().startsWith(QStringLiteral("Couldn't send “Will fail”: ")));
        QVERIFY2(f.toastText().contains(QStringLiteral("User unknown")), qPrintable(f.toastText()));
        QVERIFY(f.toastText().endsWith(QStringLiteral(". It opens again when you close this message.")));
        // Closing the card takes the waiting draft off the queue and shows it. The second close
        // finds none waiting, so the card stays closed.
        f.model->closeCompose();
        QVERIFY(f.model->composing());
        QCOMPARE(f.model->compose()->id, failed.id);
        QVERIFY(f.model->compose()->sendError.has_value());
        QCOMPARE(f.model->waitingDraftCount(), 0);
        f.model->closeCompose();
        QVERIFY(!f.model->composing());
    }

    // Sending the card in front of a failed draft also makes room for it; the sent message is
    // held for undo and delivered as usual, and the failed draft stays open meanwhile.
    void failedDraftOpensWhenTheOpenCardIsSent()
    {
        UndoFixture f;
        const ComposeDraft failed = f.draft(QStringLiteral("Will fail"), QStringLiteral("refused@example.org"));
        f.send(failed);
        f.model->newMessage(QStringLiteral("other@example.org")); // commits the held one at once
        // A changed copy with the same id, put back on the card so that the message sent below is
        // the one being edited.
        ComposeDraft writing = *f.model->compose();
        writing.subject = QStringLiteral("Written meanwhile");
        f.model->setComposeDraft(writing);
        QTRY_COMPARE_WITH_TIMEOUT(f.model->waitingDraftCount(), 1, 15000);

        f.send(writing);
        QVERIFY(f.model->composing());
        QCOMPARE(f.model->compose()->id, failed.id);
        QVERIFY(f.model->compose()->sendError.value_or(QString()).contains(QStringLiteral("User unknown")));
        QCOMPARE(f.model->waitingDraftCount(), 0);
        // Two drafts are now in play: the failed one on the card, and this one held in its undo
        // window.
        QCOMPARE(f.model->pendingSend()->draft.id, writing.id);
        QCOMPARE(f.toastText(), QStringLiteral("Sending"));
        f.clock->advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(f.toastText(), QStringLiteral("Sent"), 15000);
        // One and not two: the refused message never counts as received.
        QCOMPARE(f.received(), 1);
        QCOMPARE(f.model->compose()->id, failed.id);
        // Its copy is filed in Sent (on the session's thread) before the store goes.
        QTRY_COMPARE_WITH_TIMEOUT(f.dovecot.status(f.user.name, QStringLiteral("Sent"), QStringLiteral("messages")), 1, 15000);
    }

    // Opening a message from outside closes the card being written; the waiting failed draft
    // opens in its place, and the message is selected behind it.
    void openingAMessageMakesRoomForTheWaitingDraft()
    {
        UndoFixture f;
        // A message placed in the store by hand, so that openMessage has something to find by its
        // key without a fetch from the server.
        MessageSummary arrived;
        arrived.accountID = f.account.id;
        arrived.folder = QStringLiteral("INBOX");
        arrived.uidValidity = 1;
        arrived.uid = 7;
        arrived.subject = QStringLiteral("Arrived");
        arrived.date = QDateTime::currentDateTimeUtc();
        MailCache::FolderSnapshot snapshot;
        snapshot.messages.insert(MailboxKind::inbox, {arrived});
        f.store->setSnapshot(f.account.id, snapshot);

        const ComposeDraft failed = f.draft(QStringLiteral("Will fail"), QStringLiteral("refused@example.org"));
        f.send(failed);
        f.model->newMessage(QStringLiteral("other@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(f.model->waitingDraftCount(), 1, 15000);

        f.model->openMessage(arrived.id());
        // Both effects are needed: the selection moves to the message, and the failed draft still
        // takes the card.
        QCOMPARE(f.model->selectedKey(), arrived.id());
        QVERIFY(f.model->composing());
        QCOMPARE(f.model->compose()->id, failed.id);
        QVERIFY(f.model->compose()->sendError.has_value());
        QCOMPARE(f.model->waitingDraftCount(), 0);
    }

    // Undo of a second message while the first one's failed draft is open does not overwrite it.
    void undoDoesNotOverwriteAReopenedFailedDraft()
    {
        UndoFixture f;
        const ComposeDraft first = f.draft(QStringLiteral("First"), QStringLiteral("refused@example.org"));
        const ComposeDraft second = f.draft(QStringLiteral("Second"));
        f.send(first);
        f.send(second); // commits the first, holds the second
        // No card is open when the first delivery fails, so its draft opens at once and does not
        // wait.
        QTRY_VERIFY_WITH_TIMEOUT(f.model->composing(), 15000);
        QCOMPARE(f.model->compose()->id, first.id);
        // The second draft comes to the front and the first goes back to waiting, so the count is
        // one. Closing the second brings the first up again with its error.
        f.model->undoSend();
        QCOMPARE(f.model->compose()->id, second.id);
        QCOMPARE(f.model->waitingDraftCount(), 1);
        f.model->closeCompose();
        QCOMPARE(f.model->compose()->id, first.id);
        QVERIFY(f.model->compose()->sendError.has_value());
        // Nothing arrived: the first was refused and the second taken back within its window.
        QCOMPARE(f.received(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUndoSend)
#include "tst_UndoSend.moc"
