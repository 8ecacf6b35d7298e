// The compose card's state over a real model and store (no servers): what it shows, how it
// edits the draft, and what Send checks and hands to undo send.
#include "screens/compose/ComposeCard.h"

#include "app/ModelFixture.h"

#include "SignaturePicture.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace solvane;
using namespace solvane::test;

namespace {

// Each test builds a CardFixture, puts a draft in its model with open(), drives the ComposeCard
// and then reads the outcome from the card, the model, the store or the preferences. The draft
// lives in the model, so an edit made through the card is checked on model->compose(). Tests with
// several cases take their rows from the _data slot of the same name. The accounts list is the
// fixture's own copy of what the store was given, so a test that changes it has to call
// setAccounts() again.
struct CardFixture {
    // Declared before card, so it is destroyed after it: the card is handed a plain pointer to the
    // model that f owns.
    ModelFixture f;
    QList<Account> accounts;
    ComposeCard card;

    // count may run from 0 to 3, because at(i) reads from a list of three addresses.
    explicit CardFixture(int count = 2)
    {
        const QStringList emails{QStringLiteral("ann@example.org"), QStringLiteral("bob@example.org"),
                                 QStringLiteral("cy@example.org")};
        // The first account is of the provider "other" and those after it are Gmail: a count of 2
        // gives ann as other and bob as gmail.
        for (int i = 0; i < count; ++i)
            accounts.append(makeAccount(emails.at(i), i == 0 ? Provider::ID::other : Provider::ID::gmail));
        f.store->setAccounts(accounts);
        card.setModel(f.model.get());
    }
    // The draft is set before appear(), so that the card has it to read when it chooses the first
    // focus field. What comes back is the draft as passed in, for comparing with what the model
    // holds later.
    ComposeDraft open(ComposeDraft draft)
    {
        f.model->setCompose(draft);
        card.appear();
        return draft;
    }
    // The body ends in a "-- " line with a name under it, which is the block that decides between
    // the two placement texts.
    ComposeDraft draftTo(const QString &to)
    {
        ComposeDraft draft;
        // Without accounts the draft keeps its default accountID. That differs from naming an
        // account that is gone: the "none" row of chooser() expects no prompt, while
        // removedAccountIsNotReplaced() expects one.
        if (!accounts.isEmpty())
            draft.accountID = accounts.first().id;
        draft.to = to;
        draft.subject = QStringLiteral("Hello");
        draft.body = QStringLiteral("Body\n\n-- \nAnn");
        return draft;
    }
};

} // namespace

class TestComposeCard : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    // Runs once before the first test. The directory is a member, so it lasts until the test
    // object is destroyed.
    void initTestCase() { usePrivateHome(home); }
    void appears_data();
    void appears();
    void fieldsEditTheDraft();
    void chooser_data();
    void chooser();
    void removedAccountIsNotReplaced();
    void handSignaturePreview_data();
    void handSignaturePreview();
    void removePromoTurnsThePreferenceOff();
    void sendChecks_data();
    void sendChecks();
    void sendHandsToUndoSend();
};

// The focus depends on whether To is filled and not on the error: the returned draft opens in the
// body, just as the reply does.
void TestComposeCard::appears_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("sendError");
    QTest::addColumn<QString>("focus");
    QTest::newRow("new message starts in To") << "" << "" << "to";
    QTest::newRow("reply starts in the body") << "ann@example.org" << "" << "body";
    QTest::newRow("returned draft shows why") << "ann@example.org" << "550 User unknown" << "body";
}

void TestComposeCard::appears()
{
    QFETCH(QString, to);
    QFETCH(QString, sendError);
    QFETCH(QString, focus);
    CardFixture c;
    ComposeDraft draft = c.draftTo(to);
    // For an empty column the field is left untouched, so hasError() is checked on a draft that
    // was never given an error.
    if (!sendError.isEmpty())
        draft.sendError = sendError;
    c.open(draft);
    QCOMPARE(c.card.focusField(), focus);
    QCOMPARE(c.card.hasError(), !sendError.isEmpty());
    QCOMPARE(c.card.errorText(), sendError);
    QCOMPARE(c.card.sendTitle(), QStringLiteral("Send"));
    QVERIFY(!c.card.sending());
}

void TestComposeCard::fieldsEditTheDraft()
{
    CardFixture c;
    QSignalSpy changed(&c.card, &ComposeCard::draftChanged);
    // Without a draft the fields read empty and writing does nothing.
    c.card.setTo(QStringLiteral("x@y.z"));
    QVERIFY(!c.f.model->compose());
    QCOMPARE(c.card.to(), QString());

    c.open(c.draftTo(QString()));
    c.card.setTo(QStringLiteral("bob@example.org"));
    c.card.setCc(QStringLiteral("cy@example.org"));
    c.card.setBcc(QStringLiteral("dee@example.org"));
    // The spaces round the subject are there to show that the card stores the text as typed,
    // without trimming it.
    c.card.setSubject(QStringLiteral(" Plans "));
    c.card.setBody(QStringLiteral("Hi"));
    c.card.showCopies();
    // Taken after the last edit and read before discard(), which leaves the model without a draft.
    const ComposeDraft &draft = *c.f.model->compose();
    QCOMPARE(draft.to, QStringLiteral("bob@example.org"));
    QCOMPARE(draft.cc, QStringLiteral("cy@example.org"));
    QCOMPARE(draft.bcc, QStringLiteral("dee@example.org"));
    QCOMPARE(draft.subject, QStringLiteral(" Plans "));
    QCOMPARE(draft.body, QStringLiteral("Hi"));
    QVERIFY(draft.showsCopies);
    QVERIFY(c.card.showsCopies());
    // Five setters and showCopies() make six edits. The bound is a minimum because the spy has
    // been listening since before open(), so other signals may be in the count.
    QVERIFY(changed.count() >= 6);

    c.card.discard();
    QVERIFY(!c.f.model->compose());
}

// The chooser is enabled when it offers something other than the current account. One account that
// the draft already names leaves it disabled, and a second one enables it.
void TestComposeCard::chooser_data()
{
    QTest::addColumn<int>("accounts");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("fromText");
    QTest::newRow("none") << 0 << false << "";
    QTest::newRow("one") << 1 << false << "Test User <ann@example.org>";
    QTest::newRow("two") << 2 << true << "Test User <ann@example.org>";
    QTest::newRow("three") << 3 << true << "Test User <ann@example.org>";
}

void TestComposeCard::chooser()
{
    QFETCH(int, accounts);
    QFETCH(bool, enabled);
    QFETCH(QString, fromText);
    CardFixture c(accounts);
    c.open(c.draftTo(QStringLiteral("x@example.org")));
    QCOMPARE(c.card.chooserEnabled(), enabled);
    QCOMPARE(c.card.showsChooserIndicator(), enabled);
    QCOMPARE(c.card.fromText(), fromText);
    QCOMPARE(c.card.fromPrompt(), QString());
    const QVariantList choices = c.card.accountChoices();
    // The expected order is taken from the store and not from the fixture's list, so the card has
    // to offer the accounts in the store's own order.
    const QList<Account> ordered = c.f.store->orderedAccounts();
    QCOMPARE(choices.size(), ordered.size());
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const QVariantMap choice = choices.at(i).toMap();
        QCOMPARE(choice.value(QStringLiteral("id")).toString(), ordered.at(i).id.toString(QUuid::WithoutBraces));
        QCOMPARE(choice.value(QStringLiteral("title")).toString(),
                 c.f.store->displayName(ordered.at(i)) + QStringLiteral(" · ") + ordered.at(i).email);
    }
    if (accounts == 0) {
        // Nothing to send from: Send does nothing at all.
        QVERIFY(!c.card.sendMessage());
        QVERIFY(!c.card.hasError());
        QVERIFY(c.f.model->compose());
        QVERIFY(!c.f.model->hasPendingSend());
    }
}

// A draft whose account is gone must not move to another one by itself, or the mail would go out
// under a sender the user did not pick. The card shows no From text and refuses to send until an
// account is chosen.
void TestComposeCard::removedAccountIsNotReplaced()
{
    CardFixture c(1);
    ComposeDraft draft = c.draftTo(QStringLiteral("x@example.org"));
    draft.accountID = QUuid::createUuid(); // removed since the draft was made
    c.open(draft);
    QCOMPARE(c.card.fromText(), QString());
    QCOMPARE(c.card.fromPrompt(), QStringLiteral("Choose who this is from"));
    QVERIFY(!c.card.canSend());
    QVERIFY(c.card.chooserEnabled()); // even the only account left can be picked
    // Called although canSend() is false, to show that send() makes the check itself and leaves
    // the draft in place.
    c.card.send();
    QVERIFY(!c.f.model->hasPendingSend());
    QVERIFY(c.f.model->compose());

    // This id has braces, while the ids in accountChoices() have none. The card accepts this form
    // too.
    c.card.chooseAccount(c.accounts.first().id.toString());
    QCOMPARE(c.f.model->compose()->accountID, c.accounts.first().id);
    QCOMPARE(c.card.fromPrompt(), QString());
    QCOMPARE(c.card.fromText(), QStringLiteral("Test User <ann@example.org>"));
    QVERIFY(c.card.canSend());
    // The draft now names the only account, so there is nothing else to pick, as in the "one" row
    // of chooser().
    QVERIFY(!c.card.chooserEnabled());
}

void TestComposeCard::handSignaturePreview_data()
{
    QTest::addColumn<int>("stored"); // 0 none, 1 a picture, 2 bytes that do not decode
    QTest::addColumn<bool>("draftWants");
    QTest::addColumn<bool>("shows");
    QTest::newRow("picture, wanted") << 1 << true << true;
    QTest::newRow("picture, removed in this draft") << 1 << false << false;
    QTest::newRow("no stored picture") << 0 << true << false;
    QTest::newRow("picture that does not decode") << 2 << true << false;
}

void TestComposeCard::handSignaturePreview()
{
    QFETCH(int, stored);
    QFETCH(bool, draftWants);
    QFETCH(bool, shows);
    CardFixture c(1);
    if (stored == 1)
        c.accounts[0].handSignature = signaturePicture();
    else if (stored == 2)
        c.accounts[0].handSignature = HandSignature{QByteArray("not a picture"), 30, 12};
    // The fixture's constructor gave the store these accounts without a signature, so the changed
    // list has to be set again before the draft is opened.
    c.f.store->setAccounts(c.accounts);
    ComposeDraft draft = c.draftTo(QStringLiteral("x@example.org"));
    draft.handSignature = draftWants;
    c.open(draft);
    QCOMPARE(c.card.showsHandSignature(), shows);
    QCOMPARE(c.card.handSignatureSource().startsWith(QLatin1String("data:image/png;base64,")), shows);
    // The preview is 0.7 of the stored display size: 30 wide becomes 21 and 12 high becomes 8.4.
    // The PNG itself is 60 by 24 pixels, so a size taken from the pixels would fail here.
    QCOMPARE(c.card.handSignatureWidth(), shows ? 21.0 : 0.0);
    QCOMPARE(c.card.handSignatureHeight(), shows ? 12 * 0.7 : 0.0);
    if (!shows)
        return;
    QCOMPARE(c.card.placementText(), QStringLiteral("Signed by hand, above your signature"));
    // The new body has no "-- " block, so the placement changes from above the signature to under
    // the message.
    c.card.setBody(QStringLiteral("Body only"));
    QCOMPARE(c.card.placementText(), QStringLiteral("Signed by hand, under your message"));
    c.card.removeHandSignature();
    QVERIFY(!c.card.showsHandSignature());
    QVERIFY(c.f.store->accounts().first().handSignature); // the stored one is kept
}

// The promo follows the addSignature preference, so removing it changes that preference and not
// just the open draft.
void TestComposeCard::removePromoTurnsThePreferenceOff()
{
    CardFixture c;
    c.f.preferences->setAddSignature(true);
    c.open(c.draftTo(QString()));
    QVERIFY(c.card.showsPromo());
    // Created after open(), so that only the signal from removePromo() is counted.
    QSignalSpy promo(&c.card, &ComposeCard::promoChanged);
    c.card.removePromo();
    QVERIFY(!c.f.preferences->addSignature());
    QVERIFY(!c.card.showsPromo());
    QCOMPARE(promo.count(), 1);
}

void TestComposeCard::sendChecks_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("focus");
    QTest::newRow("nobody") << "" << "" << "Add someone to send it to." << "to";
    QTest::newRow("bare word") << "ann" << "" << "Add someone to send it to." << "to";
    // The brackets make "cy example.org" an address, and the space in it makes it a bad one. The
    // error quotes the address without its brackets.
    QTest::newRow("bad Cc keeps the focus") << "ann@example.org" << "<cy example.org>"
                                            << "“cy example.org” isn't an email address." << "body";
    QTest::newRow("colon inside the brackets") << "Bob <bob:x@example.org>" << ""
                                               << "“bob:x@example.org” isn't an email address." << "body";
}

void TestComposeCard::sendChecks()
{
    QFETCH(QString, to);
    QFETCH(QString, cc);
    QFETCH(QString, error);
    QFETCH(QString, focus);
    CardFixture c;
    ComposeDraft draft = c.draftTo(to);
    draft.cc = cc;
    c.open(draft);
    // An empty To has already put the focus there when the card appeared. Moving it to the body
    // first makes it visible whether send() moves it back.
    c.card.setFocusField(QStringLiteral("body"));
    c.card.send();
    QCOMPARE(c.card.errorText(), error);
    QCOMPARE(c.card.focusField(), focus);
    // A refused send leaves the draft equal to the one that was opened.
    QCOMPARE(*c.f.model->compose(), draft);
    QVERIFY(!c.f.model->hasPendingSend());
}

// The first send fails on purpose, so the second one also has to clear the error that was left on
// the card.
void TestComposeCard::sendHandsToUndoSend()
{
    CardFixture c;
    // With undo send on, send() hands the message to the model as a pending send and the draft
    // closes at once.
    c.f.preferences->setUndoSend(true);
    const ComposeDraft draft = c.draftTo(QString());
    c.open(draft);
    c.card.send();
    QCOMPARE(c.card.errorText(), QStringLiteral("Add someone to send it to."));
    c.card.setTo(QStringLiteral("Bob <bob@example.org>"));
    c.card.setBcc(QStringLiteral("hidden@example.org"));
    c.card.send();
    QVERIFY(!c.card.hasError());
    QVERIFY(!c.card.sending()); // the undo path never shows "Sending"
    QVERIFY(!c.f.model->compose());
    QVERIFY(c.f.model->hasPendingSend());
    const PendingSend &held = *c.f.model->pendingSend();
    QCOMPARE(held.account.id, c.accounts.first().id);
    // The held draft keeps its id, so undoSend() can bring back the same draft and not a new one.
    QCOMPARE(held.draft.id, draft.id);
    QCOMPARE(held.outgoing.to.first().email, QStringLiteral("bob@example.org"));
    QCOMPARE(held.outgoing.bcc.first().email, QStringLiteral("hidden@example.org"));
    QCOMPARE(c.f.model->toast()->message, QStringLiteral("Sending"));

    c.f.model->undoSend();
    QVERIFY(c.f.model->compose());
    QCOMPARE(c.f.model->compose()->id, draft.id);
}

QTEST_MAIN(TestComposeCard)
#include "tst_ComposeCard.moc"
