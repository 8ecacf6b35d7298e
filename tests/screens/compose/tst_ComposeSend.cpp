// Sending from the card to the test SMTP server: the direct path and undo send, a refused
// recipient, and a direct send whose card is gone or replaced before it ends.
#include "ComposeSendFixture.h"

#include "screens/compose/ComposeCard.h"
#include "SignaturePicture.h"

#include <QJsonArray>

using namespace solvane;
using namespace solvane::test;

namespace {

// Each test builds a ComposeSendFixture, opens a draft in its model, binds a ComposeCard to that
// model and calls send(). The fixture's flag chooses between a send held for the undo window and
// one that goes straight to the test server. The outcome is read from three sides: the card for
// its sending state and error, the model for the open, pending or waiting draft and the toast, and
// the peer for what arrived. Server answers come in through the event loop, so they are polled for
// up to serverWait milliseconds, while the undo window passes only when the fixture's clock is
// advanced.
constexpr int serverWait = 20000;

// Reads the SMTP envelope, not the message headers, so Bcc recipients are in the list too. A
// message without the rcpt_tos key gives an empty list.
QStringList recipientsOf(const testing::SMTPPeer::Received &message)
{
    return message.envelope.value(QLatin1String("rcpt_tos")).toVariant().toStringList();
}

} // namespace

class TestComposeSend : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase() { useTestPeers(home); }
    void sends_data();
    void sends();
    void handSignatureArrivesInline_data();
    void handSignatureArrivesInline();
    void refusedRecipientShowsOnTheCard();
    void failureAfterTheCardIsGoneReturnsTheDraft();
    void successAfterAnotherDraftOpenedLeavesItOpen();
    void failureWhileAnotherDraftIsOpenWaitsForIt();
};

void TestComposeSend::sends_data()
{
    QTest::addColumn<bool>("undoSend");
    QTest::newRow("direct") << false;
    QTest::newRow("undo send: held, then delivered") << true;
}

void TestComposeSend::sends()
{
    QFETCH(bool, undoSend);
    ComposeSendFixture f(undoSend);
    ComposeCard card;
    card.setModel(f.model.get());
    // The spaces around the subject are deliberate: the check on the Subject header below fails if
    // they are trimmed on the way.
    const ComposeDraft draft = f.draft(QStringLiteral("Bob <bob@example.org>"), QStringLiteral(" Plans "));
    f.model->setCompose(draft);
    card.appear();
    card.send();
    QVERIFY(!card.hasError());
    if (undoSend) {
        // With undo send the model lets go of the draft at once and the card is idle again; only
        // the pending send still holds the message.
        QVERIFY(!f.model->compose());
        QVERIFY(f.model->hasPendingSend());
        QVERIFY(!card.sending());
        QCOMPARE(f.received().size(), 0); // held for the undo window
        // Moves the fixture's clock by ten seconds without waiting. This releases the held
        // message, but its delivery is real network work and is still polled for below.
        f.clock->advance(std::chrono::milliseconds(10000));
        QVERIFY(!f.model->hasPendingSend());
    } else {
        // send() returns before the server has answered, so the busy state can be checked here,
        // before the polling below lets the answer in.
        QVERIFY(card.sending());
        QCOMPARE(card.sendTitle(), QStringLiteral("Sending"));
        QVERIFY(!card.canSend());
        QTRY_VERIFY_WITH_TIMEOUT(!card.sending(), serverWait);
        QVERIFY(!card.hasError());
        QVERIFY(!f.model->compose());
    }
    // Both paths meet here: from now on a direct and a held send must look the same.
    QTRY_COMPARE_WITH_TIMEOUT(f.received().size(), 1, serverWait);
    // The toast may not be there yet while polling, so an absent one is read as an empty string,
    // which does not match.
    QTRY_COMPARE_WITH_TIMEOUT(f.model->toast() ? f.model->toast()->message : QString(), QStringLiteral("Sent"), serverWait);

    const testing::SMTPPeer::Received message = f.received().first();
    QCOMPARE(message.envelope.value(QLatin1String("mail_from")).toString(), f.account.email);
    // The draft is given only Bob here; the other two come from the fixture's draft. The envelope
    // has bare addresses, so Bob's display name must be gone, while the To header below keeps it.
    QCOMPARE(recipientsOf(message), (QStringList{QStringLiteral("bob@example.org"), QStringLiteral("cy@example.org"),
                                                 QStringLiteral("hidden@example.org")}));
    QVERIFY(message.bytes.contains("From: Ann Lee <" + f.account.email.toUtf8() + ">"));
    QVERIFY(message.bytes.contains("To: Bob <bob@example.org>"));
    QVERIFY(message.bytes.contains("Cc: cy@example.org"));
    QVERIFY(!message.bytes.contains("hidden@example.org")); // Bcc lives in the envelope only
    // Two spaces follow the colon: the header's own and the first one of " Plans ".
    QVERIFY(message.bytes.contains("Subject:  Plans "));
    QVERIFY(message.bytes.contains("Hello from the card"));
}

void TestComposeSend::handSignatureArrivesInline_data()
{
    sends_data();
}

void TestComposeSend::handSignatureArrivesInline()
{
    QFETCH(bool, undoSend);
    ComposeSendFixture f(undoSend);
    f.account.handSignature = signaturePicture();
    // The list holds a copy of the account, so the store has to be given it again after the
    // picture is added.
    f.store->setAccounts({f.account});
    ComposeDraft draft = f.draft(QStringLiteral("bob@example.org"), QStringLiteral("Signed"));
    // The picture sits in the account, but the draft has to ask for it as well.
    draft.handSignature = true;
    f.model->setCompose(draft);
    ComposeCard card;
    // The card is bound after the draft is open, the reverse of the order in sends(); both have to
    // work.
    card.setModel(f.model.get());
    card.send();
    QVERIFY(!card.hasError());
    if (undoSend) {
        QVERIFY(f.model->hasPendingSend());
        f.clock->advance(std::chrono::milliseconds(10000));
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.received().size(), 1, serverWait);
    QByteArray picture;
    QString why;
    QVERIFY2(inlineSignature(f.received().first().bytes, &picture, &why), qPrintable(why));
    // The comparison is byte for byte, so scaling or encoding the PNG again on the way would fail
    // it.
    QCOMPARE(picture, f.account.handSignature->png);
}

void TestComposeSend::refusedRecipientShowsOnTheCard()
{
    ComposeSendFixture f(false);
    ComposeCard card;
    card.setModel(f.model.get());
    const ComposeDraft draft = f.draft(QStringLiteral("refused@example.org"), QStringLiteral("No"));
    f.model->setCompose(draft);
    card.send();
    QTRY_VERIFY_WITH_TIMEOUT(!card.sending(), serverWait);
    QVERIFY2(card.errorText().contains(QStringLiteral("User unknown")), qPrintable(card.errorText()));
    QVERIFY(card.canSend());
    QCOMPARE(*f.model->compose(), draft); // the card stays for another try
    QCOMPARE(f.received().size(), 0);
}

// The card is destroyed while its send is still running, so the result has to reach the model
// without it: the model opens the same draft again, with the error stored in it.
void TestComposeSend::failureAfterTheCardIsGoneReturnsTheDraft()
{
    ComposeSendFixture f(false);
    const ComposeDraft draft = f.draft(QStringLiteral("refused@example.org"), QStringLiteral("Lost?"));
    f.model->setCompose(draft);
    {
        // Held by pointer in a block so that it dies at the closing brace. Nothing polls between
        // send() and that point, so the refusal cannot be handled while the card still exists.
        auto card = std::make_unique<ComposeCard>();
        card->setModel(f.model.get());
        card->send();
        QVERIFY(card->sending());
        f.model->setCompose(std::nullopt); // the user closes the card meanwhile
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.model->compose().has_value(), serverWait);
    QCOMPARE(f.model->compose()->id, draft.id);
    QVERIFY(f.model->compose()->sendError);
    QVERIFY(f.model->compose()->sendError->contains(QStringLiteral("User unknown")));

    // Its new card shows why.
    ComposeCard again;
    again.setModel(f.model.get());
    again.appear();
    QCOMPARE(again.errorText(), *f.model->compose()->sendError);
}

// The end of a send must close only the draft that was sent, so the model has to tell drafts apart
// by id and not just clear whatever is open.
void TestComposeSend::successAfterAnotherDraftOpenedLeavesItOpen()
{
    ComposeSendFixture f(false);
    const ComposeDraft first = f.draft(QStringLiteral("bob@example.org"), QStringLiteral("First"));
    f.model->setCompose(first);
    ComposeCard card;
    card.setModel(f.model.get());
    card.send();
    ComposeDraft second = f.draft(QString(), QStringLiteral("Second"));
    f.model->setCompose(second); // another draft replaces the one being sent
    QTRY_COMPARE_WITH_TIMEOUT(f.received().size(), 1, serverWait);
    QTRY_VERIFY_WITH_TIMEOUT(!card.sending(), serverWait);
    QVERIFY(f.model->compose());
    QCOMPARE(f.model->compose()->id, second.id);
    // Read without polling: the toast has to be there by the time the card stops sending.
    QCOMPARE(f.model->toast()->message, QStringLiteral("Sent"));
}

// A failure for a draft whose card now shows another one waits until that one is closed.
void TestComposeSend::failureWhileAnotherDraftIsOpenWaitsForIt()
{
    ComposeSendFixture f(false);
    const ComposeDraft failed = f.draft(QStringLiteral("refused@example.org"), QStringLiteral("Refused"));
    f.model->setCompose(failed);
    ComposeCard card;
    card.setModel(f.model.get());
    card.send();
    const ComposeDraft writing = f.draft(QString(), QStringLiteral("Still writing"));
    f.model->setCompose(writing);
    // The count rises once the refusal has been handled, so the checks after it see the final
    // state.
    QTRY_COMPARE_WITH_TIMEOUT(f.model->waitingDraftCount(), 1, serverWait);
    QCOMPARE(f.model->compose()->id, writing.id);
    QVERIFY(!card.hasError()); // the error belongs to the waiting draft, not the one in view
    QVERIFY2(f.model->toast()->message.contains(QStringLiteral("User unknown")), qPrintable(f.model->toast()->message));
    // Closing the open draft brings the waiting one up at once, which is why the next line does
    // not poll.
    f.model->closeCompose();
    QCOMPARE(f.model->compose()->id, failed.id);
    QVERIFY(f.model->compose()->sendError);
    QVERIFY(f.model->compose()->sendError->contains(QStringLiteral("User unknown")));
}

QTEST_MAIN(TestComposeSend)
#include "tst_ComposeSend.moc"
