// The texts a draft starts with (recipients, subjects, quote, forwarded header, signature block)
// and the operations that open drafts and switch their account.
#include "ModelFixture.h"

#include "app/LocalDateFormat.h"

using namespace solvane;
using namespace solvane::test;

namespace {

// A null name means the address has no name at all. An empty but non-null string would instead
// give a name that is present and empty.
MailAddress address(const QString &name, const QString &email)
{
    return MailAddress{name.isNull() ? std::nullopt : std::optional<QString>(name), email};
}

// The result always stands for a loaded message, even when both parts are absent. Tests pass
// std::nullopt in its place for a message that has not been loaded, which takes another path to
// the quote.
ParsedMessage parsed(std::optional<QString> text, std::optional<QString> html = std::nullopt)
{
    ParsedMessage message;
    message.text = std::move(text);
    message.html = std::move(html);
    return message;
}

} // namespace

class TestComposeDrafts : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    Account own = makeAccount(QStringLiteral("Me@Example.org"), Provider::ID::other);
    Account second = makeAccount(QStringLiteral("second@gmail.com"), Provider::ID::gmail);

    // The common starting mail. It carries a sender name, the user among the recipients, an
    // earlier reference and a snippet, so each test needs to change only the field it is about.
    MessageSummary incoming() const
    {
        MessageSummary m = makeSummary(own, MailboxKind::inbox, 1, 0);
        m.from = address(QStringLiteral("Ann Lee"), QStringLiteral("ann@x.example"));
        m.to = {address(QStringLiteral("Me"), QStringLiteral("me@example.org")),
                address(QStringLiteral("Bob"), QStringLiteral("bob@y.example"))};
        m.subject = QStringLiteral("Plans");
        m.messageID = QStringLiteral("m1@x.example");
        m.references = {QStringLiteral("m0@x.example")};
        m.snippet = QStringLiteral("the snippet");
        return m;
    }

    // Builds the expected text with the same date function as the code under test, so the
    // comparison does not depend on the locale. The result includes the two leading line feeds,
    // and quotedText uses its length to cut the attribution off.
    QString attribution(const MessageSummary &m, const QString &who) const
    {
        return QStringLiteral("\n\nOn ") + localDateTime(m.date, DateStyle::abbreviated)
             + QStringLiteral(", ") + who + QStringLiteral(" wrote:\n");
    }

private Q_SLOTS:
    void initTestCase() { usePrivateHome(home); }

    void prefixedSubject_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Re:" << "Plans" << "Re: Plans";
        // The prefix is found in any case, and the subject then comes back trimmed but otherwise
        // unchanged, so there is no "Re: re: lunch".
        QTest::newRow("spaces and lower-case re:") << "Re:" << "  re: lunch" << "re: lunch";
        QTest::newRow("Fwd: without a space") << "Fwd:" << "Fwd:Plans" << "Fwd:Plans";
        // Only the same prefix counts as already present. A forwarded reply keeps its "Re:" and
        // gets "Fwd:" in front.
        QTest::newRow("a reply forwarded") << "Fwd:" << "Re: Plans" << "Fwd: Re: Plans";
        QTest::newRow("empty") << "Re:" << "" << "Re: ";
        QTest::newRow("tabs trimmed, line break kept") << "Re:" << "\tPlans\n" << "Re: Plans\n";
    }
    void prefixedSubject()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        // The namespace is needed because the test slot has the same name and would hide the
        // function.
        QCOMPARE(solvane::prefixedSubject(prefix, subject), expected);
    }

    void replyRecipients_data()
    {
        // The number picks a case in the switch of the test function, which changes the common
        // mail. Variant 0 has no case and uses the mail as it is.
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cc");
        QTest::newRow("plain reply: the sender") << 0 << false << "Ann Lee <ann@x.example>" << "";
        QTest::newRow("reply-to wins over from") << 1 << false << "Desk <desk@x.example>" << "";
        QTest::newRow("neither: empty") << 2 << false << "" << "";
        // For a mail the user sent, a reply goes to the people it was sent to. The own address is
        // not filtered out here; that happens for reply all.
        QTest::newRow("sent: its whole To list") << 3 << false << "Me <me@example.org>, Bob <bob@y.example>" << "";
        QTest::newRow("reply all: own address dropped in any case, duplicates kept")
            << 4 << true << "Ann Lee <ann@x.example>"
            << "Bob <bob@y.example>, Bobby <BOB@y.example>, Dee <dee@z.example>";
        // The remaining recipients are the addresses of two of the user's accounts. Reply all
        // drops the addresses of all given accounts, not just the one that received the mail.
        QTest::newRow("reply all, nobody left") << 5 << true << "Ann Lee <ann@x.example>" << "";
        // A parenthesis, a dot or quotes in a name would break the address line if written bare.
        // Such names are put in quotes, with inner quotes and backslashes escaped by a backslash.
        QTest::newRow("names with specials are quoted")
            << 6 << true << "Ann Lee <ann@x.example>"
            << "\"Ann (sales\" <a@x>, \"J. \\\"JJ\\\" Doe\" <j@y>, \"back\\\\slash\" <b@y>";
    }
    void replyRecipients()
    {
        QFETCH(int, variant);
        QFETCH(bool, all);
        QFETCH(QString, to);
        QFETCH(QString, cc);
        MessageSummary m = incoming();
        switch (variant) {
        case 1: m.replyTo = {address(QStringLiteral("Desk"), QStringLiteral("desk@x.example"))}; break;
        case 2: m.from.reset(); break;
        case 3: m.kind = MailboxKind::sent; break;
        case 4:
            m.to = {address(QStringLiteral("Me"), QStringLiteral("ME@example.ORG")),
                    address(QStringLiteral("Bob"), QStringLiteral("bob@y.example"))};
            m.cc = {address(QStringLiteral("Bobby"), QStringLiteral("BOB@y.example")),
                    address(QStringLiteral("Dee"), QStringLiteral("dee@z.example")),
                    address(QStringLiteral("Ann again"), QStringLiteral("ANN@x.example"))};
            break;
        case 5:
            m.to = {address(QString(), QStringLiteral("second@gmail.com"))};
            m.cc = {address(QString(), QStringLiteral("me@example.org"))};
            break;
        case 6:
            m.to = {address(QStringLiteral("Ann (sales"), QStringLiteral("a@x")),
                    address(QStringLiteral("J. \"JJ\" Doe"), QStringLiteral("j@y"))};
            m.cc = {address(QStringLiteral("back\\slash"), QStringLiteral("b@y"))};
            break;
        }
        const ComposeDraft draft = AppModel::replyBody(m, std::nullopt, all, {own, second});
        QCOMPARE(draft.to, to);
        QCOMPARE(draft.cc, cc);
        QCOMPARE(draft.showsCopies, !cc.isEmpty());
        // Parsing the line again gives back every recipient, none merged or dropped. (The parser
        // keeps an escaped backslash doubled in the name; the address still survives.)
        QList<MailAddress> expected = m.to + m.cc;
        // Reply all writes the other To recipients before the Cc ones, so the joined list has the
        // same order as the draft's Cc line and can be compared by index.
        if (variant == 6) {
            const QList<MailAddress> reparsed = parseAddressList(draft.cc);
            QCOMPARE(reparsed.size(), 3);
            for (qsizetype i = 0; i < 3; ++i)
                QCOMPARE(reparsed.at(i).email, expected.at(i).email);
            QCOMPARE(reparsed.at(0).name, expected.at(0).name);
            QCOMPARE(reparsed.at(1).name, expected.at(1).name);
        }
    }

    void replyHeadersAndQuote()
    {
        const MessageSummary m = incoming();
        const ComposeDraft draft = AppModel::replyBody(m, parsed(QStringLiteral("Line one\nLine two\n")), false, {own});
        QCOMPARE(draft.kind, ComposeDraft::Kind::reply);
        QCOMPARE(draft.subject, QStringLiteral("Re: Plans"));
        QCOMPARE(draft.inReplyTo, std::optional<QString>(QStringLiteral("m1@x.example")));
        // The new chain is the old references followed by the answered mail's own ID, which keeps
        // the reply in its thread.
        QCOMPARE(draft.references, (QStringList{"m0@x.example", "m1@x.example"}));
        // The text ends with a line feed, so splitting it gives an empty third line, and that line
        // is quoted too.
        QCOMPARE(draft.body, attribution(m, QStringLiteral("Ann Lee")) + QStringLiteral("> Line one\n> Line two\n> "));
        QCOMPARE(draft.original, std::optional<MessageSummary>(m));
        QCOMPARE(draft.accountID, std::optional<QUuid>(own.id));
        // replyBody adds no signature of its own; a text block comes from a separate call to
        // insertSignatureBlock.
        QVERIFY(!draft.signature && !draft.handSignature && !draft.sendError && draft.bcc.isEmpty());
        // The attribution carries the date in the user's locale: "Jan 5, 2026" style.
        QVERIFY2(draft.body.contains(QStringLiteral("Mar 1, 2024")), qPrintable(draft.body));
    }

    void quotedText_data()
    {
        QTest::addColumn<int>("source"); // 0 loaded text, 1 whitespace text + html, 2 nothing loaded, 3 loaded empty
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("lastLine");
        QString thousand;
        // The final line feed makes this 1001 pieces when split. The quote keeps the first 400 and
        // drops the rest without a note.
        for (int i = 1; i <= 1000; ++i)
            thousand += QStringLiteral("line %1\n").arg(i);
        QTest::newRow("a thousand lines: exactly 400") << 0 << thousand << 400 << "> line 400";
        // A loaded but empty text is still taken as the text: the quote is one empty line, not the
        // snippet. The snippet serves only when nothing has been loaded.
        QTest::newRow("empty text: one empty quote line") << 3 << "" << 1 << "> ";
        // Text of nothing but spaces and line feeds gives way to the HTML part, whose tags are
        // removed before quoting.
        QTest::newRow("whitespace text: the html instead") << 1 << " \n \n" << 1 << "> Hello from html";
        QTest::newRow("not loaded: the snippet") << 2 << "" << 1 << "> the snippet";
    }
    void quotedText()
    {
        QFETCH(int, source);
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(QString, lastLine);
        std::optional<ParsedMessage> loaded;
        if (source == 0 || source == 3)
            loaded = parsed(text);
        else if (source == 1)
            loaded = parsed(text, QStringLiteral("<p>Hello from html</p>"));
        const MessageSummary m = incoming();
        const ComposeDraft draft = AppModel::replyBody(m, loaded, false, {own});
        // Whatever follows the attribution is the quote, so the line count covers quoted lines
        // only.
        const QString quote = draft.body.mid(attribution(m, QStringLiteral("Ann Lee")).size());
        const QStringList quoteLines = quote.split(u'\n');
        QCOMPARE(quoteLines.size(), lines);
        QVERIFY(std::all_of(quoteLines.begin(), quoteLines.end(), [](const QString &l) { return l.startsWith(u"> "); }));
        QCOMPARE(quoteLines.last(), lastLine);
    }

    void senderlessReplyNamesSomeone()
    {
        MessageSummary m = incoming();
        m.from.reset();
        // The name in the attribution falls back step by step: the sender's name, then the bare
        // address, and "someone" when there is no sender.
        QVERIFY(AppModel::replyBody(m, std::nullopt, false, {own}).body.startsWith(attribution(m, QStringLiteral("someone"))));
        m.from = address(QString(), QStringLiteral("plain@x.example"));
        QVERIFY(AppModel::replyBody(m, std::nullopt, false, {own}).body.startsWith(attribution(m, QStringLiteral("plain@x.example"))));
    }

    void forwardBody()
    {
        MessageSummary m = incoming();
        // The spaces around the subject show two different treatments: the draft's own subject is
        // trimmed before "Fwd:" is added, while the forwarded header repeats the original as it
        // is.
        m.subject = QStringLiteral(" Re: Plans ");
        const ComposeDraft draft = AppModel::forwardBody(m, parsed(QStringLiteral("Body\n")));
        QCOMPARE(draft.kind, ComposeDraft::Kind::forward);
        QCOMPARE(draft.subject, QStringLiteral("Fwd: Re: Plans"));
        // Unlike a reply, the forwarded text follows without quote marks and keeps its last line
        // feed.
        QCOMPARE(draft.body, QStringLiteral("\n\n---------- Forwarded message ----------\nFrom: Ann Lee <ann@x.example>\nDate: ")
                                 + localDateTime(m.date, DateStyle::long_)
                                 + QStringLiteral("\nSubject:  Re: Plans \nTo: Me <me@example.org>, Bob <bob@y.example>\n\nBody\n"));
        QVERIFY(draft.body.contains(QStringLiteral("March 1, 2024")));
        // A forward starts a new conversation, so it has no recipients, no original and no thread
        // headers.
        QVERIFY(draft.to.isEmpty() && draft.cc.isEmpty() && !draft.original && !draft.inReplyTo && draft.references.isEmpty());
        m.from.reset();
        // A missing sender leaves an empty From line; the line itself is not dropped.
        QVERIFY(AppModel::forwardBody(m, std::nullopt).body.contains(QStringLiteral("\nFrom: \nDate: ")));
        QVERIFY(AppModel::forwardBody(m, std::nullopt).body.endsWith(QStringLiteral("\n\nthe snippet")));
    }

    void insertSignatureBlock_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        // The block is the separator line, two dashes and a space, followed by the trimmed
        // signature. Two line feeds go in front of it, even in an empty body.
        QTest::newRow("new message") << "Anna\n" << "" << "\n\n-- \nAnna";
        // The body already begins with two line feeds, so nothing more is added between the block
        // and the attribution.
        QTest::newRow("above the attribution") << "  Anna\nCEO \n" << "\n\nOn x wrote:\n> hi" << "\n\n-- \nAnna\nCEO\n\nOn x wrote:\n> hi";
        // Nothing is left of this signature after trimming, so the body stays as it is and the
        // draft remembers no block.
        QTest::newRow("only spaces and line feeds: nothing") << " \n \n" << "body" << "body";
    }
    void insertSignatureBlock()
    {
        QFETCH(QString, signature);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        ComposeDraft draft;
        draft.body = body;
        solvane::insertSignatureBlock(signature, draft);
        QCOMPARE(draft.body, expected);
        QCOMPARE(draft.signature.has_value(), body != expected);
        // The remembered block leaves out the two line feeds in front of it. placeSignature
        // searches the body for exactly this text when the account changes.
        if (draft.signature)
            QVERIFY(draft.body.contains(QStringLiteral("\n\n") + *draft.signature));
    }

    void placeSignature_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("oldBlock"); // "" for none
        QTest::addColumn<QString>("newBlock"); // "" for none
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("signature"); // "" for none after
        const QString reply = QStringLiteral("\n\nOn Mon, Ann wrote:\n> hi");
        QTest::newRow("swap in place") << "Hi\n\n-- \nOld" + reply << "-- \nOld" << "-- \nNew"
                                       << "Hi\n\n-- \nNew" + reply << "-- \nNew";
        // The two line feeds before the block go with it, while those that begin the attribution
        // stay. Otherwise each removal would leave empty lines behind.
        QTest::newRow("remove with its line feeds") << "Hi\n\n-- \nOld" + reply << "-- \nOld" << ""
                                                    << "Hi" + reply << "";
        QTest::newRow("insert above the attribution") << "Hi" + reply << "" << "-- \nNew"
                                                      << "Hi\n\n-- \nNew" + reply << "-- \nNew";
        QTest::newRow("insert above the forwarded header")
            << "\n\n---------- Forwarded message ----------\nFrom: a" << "" << "-- \nNew"
            << "\n\n-- \nNew\n\n---------- Forwarded message ----------\nFrom: a" << "-- \nNew";
        // The three typed line feeds are cut first and the block brings its own two, so the gap is
        // one empty line however often the user pressed Enter.
        QTest::newRow("typed line feeds trimmed before the block") << "Hello,\n\n\n" << "" << "-- \nNew"
                                                                  << "Hello,\n\n-- \nNew" << "-- \nNew";
        // The old block no longer stands in the body as remembered, so the user's version is left
        // alone. No second block is added, and the draft goes on remembering the old one.
        QTest::newRow("edited block: nothing changes") << "Hi\n\n-- \nOld, edited" + reply << "-- \nOld" << "-- \nNew"
                                                       << "Hi\n\n-- \nOld, edited" + reply << "-- \nOld";
        // "-- \nOldish" begins with the old block but its line goes on, so it is no match. The
        // search continues and replaces the later block, which ends where the text ends.
        QTest::newRow("a longer look-alike is skipped") << "\n\n-- \nOldish\n\n-- \nOld" << "-- \nOld" << "-- \nNew"
                                                        << "\n\n-- \nOldish\n\n-- \nNew" << "-- \nNew";
        QTest::newRow("no block, no new block") << "Hi" << "" << "" << "Hi" << "";
    }
    void placeSignature()
    {
        QFETCH(QString, body);
        QFETCH(QString, oldBlock);
        QFETCH(QString, newBlock);
        QFETCH(QString, expected);
        QFETCH(QString, signature);
        ComposeDraft draft;
        draft.body = body;
        if (!oldBlock.isEmpty())
            draft.signature = oldBlock;
        // The table writes "" for no block, while the code under test tells a missing block by
        // std::nullopt, so the empty text is converted here and for the draft above.
        AppModel::placeSignature(draft, newBlock.isEmpty() ? std::nullopt : std::optional<QString>(newBlock));
        QCOMPARE(draft.body, expected);
        QCOMPARE(draft.signature.value_or(QString()), signature);
    }

    void newMessageAccount_data()
    {
        QTest::addColumn<int>("scope"); // 0 all, 1 second account, 2 a provider nobody uses
        QTest::addColumn<bool>("second");
        QTest::newRow("all: the store's first account") << 0 << false;
        QTest::newRow("scope on the second account") << 1 << true;
        // Nobody has a gmx account, so the choice falls on the account whose provider comes first
        // in the provider order. That is the second one, although the store lists the other first,
        // so this default differs from the one for all accounts.
        QTest::newRow("provider without accounts: first in provider order") << 2 << true;
    }
    void newMessageAccount()
    {
        QFETCH(int, scope);
        QFETCH(bool, second);
        ModelFixture f;
        // One account has only a text signature and the other only a hand-drawn one, so the body
        // and the handSignature flag each confirm which account was chosen.
        Account signing = own;
        signing.signature = QStringLiteral("Me\n");
        // The bool fetched above hides the member of the same name, so the account has to be
        // reached through this.
        Account drawing = this->second;
        drawing.handSignature = HandSignature{};
        f.store->setAccounts({signing, drawing});
        if (scope == 1)
            f.model->setScope(MailScope::account(drawing.id));
        else if (scope == 2)
            f.model->setScope(MailScope::provider(Provider::ID::gmx));
        f.model->newMessage(QStringLiteral("to@x"));
        const ComposeDraft draft = f.model->composeDraft();
        QCOMPARE(draft.kind, ComposeDraft::Kind::newMessage);
        QCOMPARE(draft.to, QStringLiteral("to@x"));
        QCOMPARE(draft.accountID, std::optional<QUuid>(second ? drawing.id : signing.id));
        QCOMPARE(draft.body, second ? QString() : QStringLiteral("\n\n-- \nMe"));
        QCOMPARE(draft.handSignature, second);
    }

    void newMessageWithoutAccountsDoesNothing()
    {
        ModelFixture f;
        // Without an account there is nobody to send as, so no draft may open.
        f.model->newMessage();
        QVERIFY(!f.model->composing());
    }

    void switchComposeAccount()
    {
        ModelFixture f;
        // The three accounts cover the combinations: a has only text, b has text and a hand
        // signature, and c has neither. Going from a to b to c and back to a therefore swaps,
        // removes and inserts the block.
        Account a = own;
        a.signature = QStringLiteral("Sig A");
        Account b = second;
        b.signature = QStringLiteral("Sig B");
        b.handSignature = HandSignature{};
        Account c = makeAccount(QStringLiteral("c@x"), Provider::ID::other);
        f.store->setAccounts({a, b, c});
        ComposeDraft draft = AppModel::replyBody(incoming(), std::nullopt, false, f.store->accounts());
        // replyBody leaves the signature out, so it is added here. The draft must remember a's
        // block, or the first switch would have nothing to replace.
        solvane::insertSignatureBlock(a.signature, draft);
        f.model->setCompose(draft);
        // The quote is kept with its two leading line feeds, so each expected body below is just a
        // block followed by the quote, and any gained or lost line feed shows up.
        const QString quote = draft.body.mid(draft.body.indexOf(QStringLiteral("\n\nOn ")));

        f.model->switchComposeAccount(b.id);
        QCOMPARE(f.model->compose()->body, QStringLiteral("\n\n-- \nSig B") + quote);
        QVERIFY(f.model->compose()->handSignature);
        f.model->switchComposeAccount(c.id);
        // With no signature to place, the body is exactly the quote again and the remembered block
        // is cleared. The next switch then takes the insert path.
        QCOMPARE(f.model->compose()->body, quote);
        QVERIFY(!f.model->compose()->handSignature);
        QCOMPARE(f.model->compose()->signature, std::nullopt);
        f.model->switchComposeAccount(a.id);
        QCOMPARE(f.model->compose()->body, QStringLiteral("\n\n-- \nSig A") + quote);

        // An edited block stays as the user left it; account and hand signature still follow.
        ComposeDraft edited = *f.model->compose();
        // One added character is enough to make the block differ from the remembered one, which
        // still reads "Sig A".
        edited.body.replace(QStringLiteral("Sig A"), QStringLiteral("Sig A!"));
        f.model->setCompose(edited);
        f.model->switchComposeAccount(b.id);
        QCOMPARE(f.model->compose()->body, edited.body);
        // The remembered block is still a's although the account is now b, because b's signature
        // was never placed in the body.
        QCOMPARE(f.model->compose()->signature, edited.signature);
        QCOMPARE(f.model->compose()->accountID, std::optional<QUuid>(b.id));
        QVERIFY(f.model->compose()->handSignature);
    }
};

QTEST_GUILESS_MAIN(TestComposeDrafts)
#include "tst_ComposeDrafts.moc"
