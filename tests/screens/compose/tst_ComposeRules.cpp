// What the compose card decides without a view: its account, From text, title, the placement
// text, the recipient check and the message it builds from a draft.
#include "screens/compose/ComposeRules.h"

#include "store/StoreTestSupport.h"

#include "SignaturePicture.h"

#include <QImage>
#include <QTest>

using namespace solvane;
using namespace solvane::test;

namespace {

// Calls the compose functions directly, with plain values in and out, so no card, model or store
// takes part. Together they cover the steps of a send: cardAccount() picks the sender,
// checkRecipients() parses and judges the address fields, and outgoingMessage() joins the draft,
// the account and the parsed recipients. The rows in each _data slot hold the input and the
// expected result for the slot of the same name. threeAccounts() gives the account rows a fixed
// order to index into.
QList<Account> threeAccounts()
{
    Account a = makeAccount(QStringLiteral("ann@example.org"), Provider::ID::gmail);
    Account b = makeAccount(QStringLiteral("bob@example.org"), Provider::ID::other);
    Account c = makeAccount(QStringLiteral("cy@example.org"), Provider::ID::icloud);
    return {a, b, c};
}

} // namespace

class TestComposeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cardAccount_data();
    void cardAccount();
    void fromText_data();
    void fromText();
    void title();
    void placementText_data();
    void placementText();
    void isEmailAddress_data();
    void isEmailAddress();
    void checkRecipients_data();
    void checkRecipients();
    void outgoingMessage_data();
    void outgoingMessage();
};

// A draft that names no account gets the first stored one, but a draft that names a removed
// account gets none. Only the second case counts as missing, and it does so even when the store is
// empty.
void TestComposeRules::cardAccount_data()
{
    QTest::addColumn<int>("accounts");
    QTest::addColumn<int>("draftNames"); // -1 none, -2 a removed account, else an index
    QTest::addColumn<int>("expected");   // -1 none
    QTest::addColumn<bool>("missing");
    QTest::newRow("named account") << 3 << 1 << 1 << false;
    QTest::newRow("last account") << 3 << 2 << 2 << false;
    QTest::newRow("no account named: first stored") << 3 << -1 << 0 << false;
    QTest::newRow("removed account: none, not another") << 3 << -2 << -1 << true;
    QTest::newRow("no accounts at all") << 0 << -1 << -1 << false;
    QTest::newRow("removed, store empty") << 0 << -2 << -1 << true;
}

void TestComposeRules::cardAccount()
{
    QFETCH(int, accounts);
    QFETCH(int, draftNames);
    QFETCH(int, expected);
    QFETCH(bool, missing);
    // Cut from the front, so the indexes in the rows stay valid: 3 keeps all the accounts and 0
    // gives an empty list.
    const QList<Account> stored = threeAccounts().mid(0, accounts);
    ComposeDraft draft;
    // A value of -1 matches neither branch and leaves the draft's accountID at its default.
    if (draftNames >= 0)
        draft.accountID = stored.at(draftNames).id;
    else if (draftNames == -2)
        draft.accountID = QUuid::createUuid();
    const std::optional<Account> chosen = compose::cardAccount(stored, draft);
    // This comparison comes first so that at(expected) below is reached only with an index of 0 or
    // more.
    QCOMPARE(chosen.has_value(), expected >= 0);
    if (chosen)
        QCOMPARE(chosen->id, stored.at(expected).id);
    QCOMPARE(compose::accountMissing(stored, draft), missing);
}

void TestComposeRules::fromText_data()
{
    QTest::addColumn<QString>("senderName");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name") << "Ann Lee" << "ann@example.org" << "Ann Lee <ann@example.org>";
    QTest::newRow("no name: address twice") << "" << "ann@example.org" << "ann@example.org <ann@example.org>";
    // A single space is not an empty name, so the address does not replace it. The result starts
    // with two spaces: the name itself and the one before the bracket.
    QTest::newRow("name of spaces is kept") << " " << "a@b.c" << "  <a@b.c>";
}

void TestComposeRules::fromText()
{
    QFETCH(QString, senderName);
    QFETCH(QString, email);
    QFETCH(QString, expected);
    Account account = makeAccount(email, Provider::ID::other);
    account.senderName = senderName;
    QCOMPARE(compose::fromText(account), expected);
    QCOMPARE(compose::fromText(std::nullopt), QString());
}

void TestComposeRules::title()
{
    QCOMPARE(compose::title(ComposeDraft::Kind::newMessage), QStringLiteral("New Message"));
    QCOMPARE(compose::title(ComposeDraft::Kind::reply), QStringLiteral("Reply"));
    QCOMPARE(compose::title(ComposeDraft::Kind::forward), QStringLiteral("Forward"));
}

// The block begins with a line that is exactly two dashes and a space. It may be the first line of
// the body, but no other text may stand on it.
void TestComposeRules::placementText_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("above");
    QTest::newRow("block at the top") << "-- \nAnn" << true;
    QTest::newRow("block after text") << "Hi\n\n-- \nAnn" << true;
    QTest::newRow("block deleted") << "Hi\n\nAnn" << false;
    QTest::newRow("empty body") << "" << false;
    QTest::newRow("dashes without the space") << "Hi\n--\nAnn" << false;
    QTest::newRow("dashes not on a line of their own") << "Hi -- \nAnn" << false;
    // The line has to end in a line break to count. This body stops right after the space, so it
    // is treated as having no block.
    QTest::newRow("block with nothing after the line") << "Hi\n-- " << false;
}

void TestComposeRules::placementText()
{
    QFETCH(QString, body);
    QFETCH(bool, above);
    QCOMPARE(compose::placementText(body),
             above ? QStringLiteral("Signed by hand, above your signature")
                   : QStringLiteral("Signed by hand, under your message"));
}

// The check is narrower than the mail standards: it refuses a space even inside quotes, and an
// address literal in square brackets. Quotes do let a comma or a second @ into the local part,
// which is why a plain count of @ signs would not be enough.
void TestComposeRules::isEmailAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "ann@example.org" << true;
    QTest::newRow("plus and dots") << "ann.lee+news@mail.example.org" << true;
    QTest::newRow("quoted local part with space") << "\"ann lee\"@example.org" << false;
    QTest::newRow("quoted local part with comma") << "\"lee,ann\"@example.org" << true;
    QTest::newRow("quoted local part with @") << "\"a@b\"@example.org" << true;
    QTest::newRow("no @") << "ann" << false;
    QTest::newRow("two @") << "ann@x@example.org" << false;
    QTest::newRow("empty local part") << "@example.org" << false;
    QTest::newRow("empty domain") << "ann@" << false;
    QTest::newRow("space") << "ann lee@example.org" << false;
    QTest::newRow("tab") << "ann\t@example.org" << false;
    // SMTP commands end at a line break, so an address with one in it could start a second
    // command, here a further RCPT TO.
    QTest::newRow("line break") << "ann@example.org\r\nRCPT TO:<x@y.z>" << false;
    // Joined from pieces because a plain C string would end at the NUL and the test would see only
    // "ann@exam".
    QTest::newRow("NUL") << QStringLiteral("ann@exam") + QChar(0) + QStringLiteral("ple.org") << false;
    QTest::newRow("angle bracket") << "ann@example.org>" << false;
    QTest::newRow("SMTP parameter") << "ann@example.org> NOTIFY=SUCCESS" << false;
    QTest::newRow("parenthesis") << "ann(x)@example.org" << false;
    QTest::newRow("square bracket") << "ann@[127.0.0.1]" << false;
    QTest::newRow("colon") << "ann:x@example.org" << false;
    QTest::newRow("semicolon") << "ann;x@example.org" << false;
    QTest::newRow("unclosed quote") << "\"ann@example.org" << false;
    QTest::newRow("quote in the domain") << "ann@exa\"mple.org" << false;
    // Without the C++ escapes this is "a\"b"@example.org. The backslash makes the middle quote
    // part of the text, so the quoted part ends at the quote before the @.
    QTest::newRow("escaped quote in quotes") << "\"a\\\"b\"@example.org" << true;
    // The first backslash escapes the second, which leaves the following quote free to close the
    // local part. Looking only at the character before the quote would get this wrong.
    QTest::newRow("escaped backslash in quotes") << "\"a\\\\b\"@example.org" << true;
    // A backslash does not make a forbidden character acceptable. This row and the next four try
    // it with a space, a tab, a line break, a control character and DEL.
    QTest::newRow("escaped space in quotes") << "\"a\\ b\"@example.org" << false;
    QTest::newRow("escaped tab in quotes") << "\"a\\\tb\"@example.org" << false;
    QTest::newRow("escaped line break in quotes") << "\"a\\\r\nRCPT TO:<x@y.z>\"@example.org" << false;
    // The literal is split because a hex escape takes in as many hex digits as follow it, and the
    // b would be read as one of them.
    QTest::newRow("escaped control in quotes") << "\"a\\\x01" "b\"@example.org" << false;
    QTest::newRow("escaped DEL in quotes") << "\"a\\\x7f\"@example.org" << false;
    // The quote is never closed and the backslash has nothing after it to escape, so the scan has
    // to stop at the end of the text.
    QTest::newRow("backslash at the end") << "\"a@example.org\\" << false;
}

void TestComposeRules::isEmailAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(compose::isEmailAddress(address), valid);
}

// count is the number of addresses parsed from the three fields together, and it is expected even
// in rows with an error. focusTo is true only when nobody was found, since a bad address may be in
// a field other than To.
void TestComposeRules::checkRecipients_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QString>("bcc");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("focusTo");
    QTest::addColumn<int>("count");
    const QString nobody = QStringLiteral("Add someone to send it to.");
    QTest::newRow("all empty") << "" << "" << "" << nobody << true << 0;
    // With neither an @ nor brackets, "ann" is not taken as an address at all, so the count is 0
    // and the error is the one for an empty message.
    QTest::newRow("bare word counts as nobody") << "ann" << "" << "" << nobody << true << 0;
    QTest::newRow("only Bcc is enough") << "" << "" << "bob@example.org" << "" << false << 1;
    QTest::newRow("To, Cc and Bcc") << "Ann <ann@example.org>, bob@example.org" << "cy@example.org"
                                    << "dee@example.org" << "" << false << 4;
    // Here the brackets mark "annlee" as an address, so it is counted and then refused by name,
    // unlike the bare word above.
    QTest::newRow("name with bracketed non-address")
        << "Ann <annlee>" << "" << "" << "“annlee” isn't an email address." << false << 1;
    // The error quotes what stands in the brackets and not the display name. The good To is still
    // counted, which gives 2.
    QTest::newRow("bad Cc named after a good To")
        << "ann@example.org" << "bob at example.org <bob example.org>" << ""
        << "“bob example.org” isn't an email address." << false << 2;
    QTest::newRow("first bad one only")
        << "<x y@a.b>" << "<p q@r.s>" << "" << "“x y@a.b” isn't an email address." << false << 2;
    QTest::newRow("escaped space in a quoted local part")
        << "<\"a\\ b\"@example.org>" << "" << "" << "“\"a\\ b\"@example.org” isn't an email address."
        << false << 1;
    // The semicolon and the parentheses would be refused in an address, but here they belong to
    // the quoted name.
    QTest::newRow("display names are not checked")
        << "\"Weird; (name)\" <ann@example.org>" << "" << "" << "" << false << 1;
}

void TestComposeRules::checkRecipients()
{
    QFETCH(QString, to);
    QFETCH(QString, cc);
    QFETCH(QString, bcc);
    QFETCH(QString, error);
    QFETCH(bool, focusTo);
    QFETCH(int, count);
    const compose::RecipientCheck check = compose::checkRecipients(to, cc, bcc);
    // No error is turned into an empty string, which is how the rows write it.
    QCOMPARE(check.error.value_or(QString()), error);
    QCOMPARE(check.focusTo, focusTo);
    // The sizes add up to a qsizetype, and QCOMPARE needs both sides to be of one type, so the sum
    // is cast to match the int column.
    QCOMPARE(int(check.to.size() + check.cc.size() + check.bcc.size()), count);
}

// A picture is attached only when the draft wants it, the account has one and it decodes; each row
// without a picture lacks at least one of these. The alt text is the sender name, or the address
// if that is empty, and stays empty when nothing is attached.
void TestComposeRules::outgoingMessage_data()
{
    // Cast to ComposeDraft::Kind in the test: 0 is a new message, 1 a reply and 2 a forward.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("senderName");
    QTest::addColumn<bool>("draftWantsSignature");
    QTest::addColumn<int>("stored"); // 0 none, 1 a picture, 2 bytes that do not decode
    QTest::addColumn<bool>("attached");
    QTest::addColumn<QString>("altText");
    QTest::newRow("plain new message") << 0 << "Ann Lee" << false << 0 << false << "";
    QTest::newRow("reply with hand signature") << 1 << "Ann Lee" << true << 1 << true << "Ann Lee";
    QTest::newRow("forward, signature removed in the card") << 2 << "Ann Lee" << false << 1 << false << "";
    QTest::newRow("no stored signature") << 0 << "Ann Lee" << true << 0 << false << "";
    QTest::newRow("empty sender name: address as alt text") << 0 << "" << true << 1 << true << "ann@example.org";
    QTest::newRow("stored image that does not decode") << 1 << "Ann Lee" << true << 2 << false << "";
}

void TestComposeRules::outgoingMessage()
{
    QFETCH(int, kind);
    QFETCH(QString, senderName);
    QFETCH(bool, draftWantsSignature);
    QFETCH(int, stored);
    QFETCH(bool, attached);
    QFETCH(QString, altText);

    Account account = makeAccount(QStringLiteral("ann@example.org"), Provider::ID::other);
    account.senderName = senderName;
    // The bytes for case 2 begin with a correct PNG signature and then break off, so looking at
    // the first bytes alone would not find them out.
    if (stored == 1)
        account.handSignature = signaturePicture();
    else if (stored == 2)
        account.handSignature = HandSignature{QByteArray("\x89PNG\r\n\x1a\nbroken"), 20, 10};

    ComposeDraft draft;
    draft.kind = ComposeDraft::Kind(kind);
    draft.accountID = account.id;
    draft.to = QStringLiteral("Bob <bob@example.org>");
    draft.cc = QStringLiteral("cy@example.org");
    draft.bcc = QStringLiteral("hidden@example.org");
    draft.showsCopies = false; // copies still go when their rows are hidden
    // The outer spaces are expected to reach the message unchanged, so the subject is not trimmed
    // on the way.
    draft.subject = QStringLiteral("  Re: Plans  ");
    draft.body = QStringLiteral("Sure.\n\n-- \nAnn\n\n> quoted line\n");
    draft.handSignature = draftWantsSignature;
    // Only the reply row sets these, so the other rows check that empty fields stay empty in the
    // message.
    if (kind == 1) {
        draft.inReplyTo = QStringLiteral("m1@example.org");
        draft.references = {QStringLiteral("m0@example.org"), QStringLiteral("m1@example.org")};
    }

    // The message takes its recipients from this result, so it has to be free of errors before it
    // is passed on.
    const compose::RecipientCheck recipients = compose::checkRecipients(draft.to, draft.cc, draft.bcc);
    QVERIFY(!recipients.error);
    const OutgoingMessage message = compose::outgoingMessage(draft, account, recipients);
    QCOMPARE(message.from.email, QStringLiteral("ann@example.org"));
    // An empty sender name becomes no name at all, not an empty string.
    QCOMPARE(message.from.name, senderName.isEmpty() ? std::nullopt : std::optional<QString>(senderName));
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(message.to, (QList<MailAddress>{MailAddress{QStringLiteral("Bob"), QStringLiteral("bob@example.org")}}));
    QCOMPARE(message.cc.size(), 1);
    // The Bcc text had no display name, so the parsed address has nullopt there and not an empty
    // name.
    QCOMPARE(message.bcc, (QList<MailAddress>{MailAddress{std::nullopt, QStringLiteral("hidden@example.org")}}));
    QCOMPARE(message.subject, draft.subject);
    QCOMPARE(message.body, draft.body);
    QCOMPARE(message.inReplyTo, draft.inReplyTo);
    QCOMPARE(message.references, draft.references);
    QCOMPARE(message.handSignature.has_value(), attached);
    if (attached)
        QCOMPARE(*message.handSignature, *account.handSignature);
    QCOMPARE(message.handSignatureName, altText);
}

// No window is opened, and QImage can write and read a PNG without a GUI application, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestComposeRules)
#include "tst_ComposeRules.moc"
