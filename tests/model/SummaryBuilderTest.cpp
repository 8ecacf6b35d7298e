// Building summaries from fetched headers and resolving folder roles from LIST answers.
#include "mail/IMAPFetch.h"
#include "mail/IMAPMailbox.h"
#include "model/FolderMap.h"
#include "model/MessageSummary.h"

#include <QTest>

using namespace solvane;

namespace {

// QUuid prints in lower case without regard to the input; the full id checked in
// fetchWithoutHeader starts with this text.
const QUuid account(QStringLiteral("11111111-2222-4333-8444-555555555555"));
// This is 10 June 2024, 06:13:20 UTC, far from the 2001 dates in the Date headers below, so a test
// can tell which source was used.
const QDateTime internal = QDateTime::fromSecsSinceEpoch(1718000000, Qt::UTC);

// The uid 42 and size 2048 set here come back in the expected values of fetchWithoutHeader. Pass
// std::nullopt as the date for an answer without INTERNALDATE.
IMAPFetch fetch(const QByteArray &header, std::optional<QDateTime> date = internal)
{
    IMAPFetch f;
    f.sequence = 1;
    f.uid = 42;
    f.size = 2048;
    f.internalDate = date;
    // A null QByteArray means the answer had no header at all and leaves the field unset; an empty
    // but non-null one would count as a header with nothing in it.
    if (!header.isNull())
        f.header = header;
    return f;
}

// Dereferences the result unchecked, which holds because fetch() sets a nonzero uid. A test that
// changes the uid or flags has to call fromFetch itself. The 7 is the UIDVALIDITY.
MessageSummary build(const QByteArray &header, MailboxKind kind = MailboxKind::inbox)
{
    return *MessageSummary::fromFetch(fetch(header), account, "INBOX", kind, 7);
}

// "name|delimiter|attr attr": a compact LIST answer for the tables below.
QList<IMAPMailbox> listing(const QStringList &rows)
{
    QList<IMAPMailbox> result;
    for (const QString &row : rows) {
        // "INBOX|/|" splits into "INBOX", "/" and an empty attribute list. value() returns an
        // empty string past the end, so a row may also leave out its last parts.
        const QStringList parts = row.split('|');
        IMAPMailbox m;
        m.name = parts[0];
        // "NIL" stands for a server that reports no hierarchy; the delimiter then keeps its
        // default.
        if (parts.value(1) != "NIL")
            m.delimiter = parts.value(1);
        // Skipping empty parts keeps an empty attribute out of the set. Attributes go in as
        // written, and the tables write them in lower case.
        for (const QString &a : parts.value(2).split(' ', Qt::SkipEmptyParts))
            m.attributes.insert(a);
        result << m;
    }
    return result;
}

} // namespace

// Needs no server: IMAPFetch and IMAPMailbox values are made by hand with the helpers above and
// handed to MessageSummary::fromFetch or FolderMap::fromMailboxes. Most cases are table rows, so a
// new rule usually needs only a new row.
class SummaryBuilderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void uidZeroGivesNothing()
    {
        // IMAP never assigns UID 0, so such a fetch cannot be addressed later and gives no
        // summary. build() would dereference the empty optional here.
        IMAPFetch f = fetch("Subject: x\r\n\r\n");
        f.uid = 0;
        QVERIFY(!MessageSummary::fromFetch(f, account, "INBOX", MailboxKind::inbox, 7));
    }

    void fetchWithoutHeader()
    {
        const MessageSummary s = build(QByteArray());
        QCOMPARE(s.from, std::nullopt);
        QVERIFY(s.to.isEmpty() && s.cc.isEmpty() && s.replyTo.isEmpty() && s.references.isEmpty());
        QCOMPARE(s.subject, QString());
        QCOMPARE(s.hasAttachments, false);
        // The expected value is a set optional holding false, so a field left unset would fail.
        QCOMPARE(s.isBulk, std::optional<bool>(false));
        QCOMPARE(s.oneClickUnsubscribe, std::optional<bool>(false)); // false, not absent
        QCOMPARE(s.date, internal);
        QCOMPARE(s.size, 2048);
        QCOMPARE(s.snippet, std::nullopt);
        // The parts are account, folder, UIDVALIDITY and UID; the same UID under another
        // UIDVALIDITY is a different message.
        QCOMPARE(s.id(), QString("11111111-2222-4333-8444-555555555555|INBOX|7|42"));
    }

    void headerFields()
    {
        // Several headers hold a trap: two From addresses, a comma inside a quoted name, two
        // message ids, and References folded over two lines.
        const MessageSummary s = build(
            "From: =?UTF-8?B?WmHFvMOzxYLEhw==?= <zaz@example.pl>, second@example.pl\r\n"
            "To: a@example.org, \"B, Person\" <b@example.org>\r\n"
            "Cc: c@example.org\r\n"
            "Reply-To: list@example.org\r\n"
            "Subject: =?UTF-8?Q?Cze=C5=9B=C4=87?= there\r\n"
            "Message-ID: <first@id> <second@id>\r\n"
            "In-Reply-To: <parent@id>\r\n"
            "References: <root@id>\r\n <parent@id>\r\n"
            "List-Unsubscribe: =?UTF-8?Q?x?= <mailto:u@example.org>\r\n"
            "\r\n");
        // Only the first From address is kept, with its encoded name decoded.
        QCOMPARE(s.from, (MailAddress{QString("Zażółć"), "zaz@example.pl"}));
        QCOMPARE(s.to.size(), 2);
        // The quoted comma belongs to the name; splitting on every comma would give three
        // recipients instead of two.
        QCOMPARE(s.to[1].name, QString("B, Person"));
        QCOMPARE(s.cc.size(), 1);
        QCOMPARE(s.replyTo.value(0).email, QString("list@example.org"));
        // The encoded word ends at "?=", and the blank before the plain "there" has to survive
        // decoding.
        QCOMPARE(s.subject, QString("Cześć there"));
        // Ids are stored without angle brackets, and the first of the two wins.
        QCOMPARE(s.messageID, QString("first@id"));
        QCOMPARE(s.inReplyTo, QString("parent@id"));
        // The line break followed by a blank is folding, not the end of the header, so both ids
        // are found in their order.
        QCOMPARE(s.references, (QStringList{"root@id", "parent@id"}));
        // Kept exactly as received: the unsubscribe parser needs the raw value.
        QCOMPARE(s.listUnsubscribe, QString("=?UTF-8?Q?x?= <mailto:u@example.org>"));
    }

    void attachments_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("hasAttachments");
        // The type is compared without regard to case or parameters. Only multipart/mixed counts
        // as having attachments in these rows; even a single PDF does not.
        QTest::newRow("mixed with boundary") << QByteArray("Multipart/Mixed; boundary=\"b1\"") << true;
        QTest::newRow("alternative") << QByteArray("multipart/alternative; boundary=x") << false;
        QTest::newRow("related") << QByteArray("multipart/related; boundary=x") << false;
        QTest::newRow("single pdf") << QByteArray("application/pdf; name=a.pdf") << false;
        QTest::newRow("missing") << QByteArray() << false;
    }
    void attachments()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, hasAttachments);
        // The "missing" row still gets a header block, so it tests an absent Content-Type and not
        // an absent header.
        const QByteArray header = contentType.isEmpty()
            ? QByteArray("Subject: x\r\n\r\n")
            : "Content-Type: " + contentType + "\r\n\r\n";
        QCOMPARE(build(header).hasAttachments, hasAttachments);
    }

    void bulk_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("isBulk");
        QTest::addColumn<bool>("oneClick");
        // Values are matched in any letter case: "Bulk" here, and "No" in the Auto-Submitted row
        // below.
        QTest::newRow("precedence bulk") << QByteArray("Precedence: Bulk\r\n") << true << false;
        QTest::newRow("precedence list") << QByteArray("Precedence: list\r\n") << true << false;
        QTest::newRow("precedence first-class") << QByteArray("Precedence: first-class\r\n") << false << false;
        QTest::newRow("auto-generated") << QByteArray("Auto-Submitted: auto-generated\r\n") << true << false;
        QTest::newRow("auto-submitted no") << QByteArray("Auto-Submitted: No\r\n") << false << false;
        // Precedence that says nothing does not stop Auto-Submitted from counting.
        QTest::newRow("precedence normal, auto-replied")
            << QByteArray("Precedence: normal\r\nAuto-Submitted: auto-replied\r\n") << true << false;
        QTest::newRow("only list-id") << QByteArray("List-ID: <news.example.org>\r\n") << true << false;
        // The presence of the header is enough, even with nothing after the colon.
        QTest::newRow("list-unsubscribe, empty value") << QByteArray("List-Unsubscribe:\r\n") << true << false;
        QTest::newRow("one click")
            << QByteArray("List-Unsubscribe: <https://x/u>\r\nList-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n")
            << true << true;
        // The Post header alone marks nothing: without List-Unsubscribe the mail is not bulk, and
        // "Later" is not the one-click value.
        QTest::newRow("post without one-click")
            << QByteArray("List-Unsubscribe-Post: List-Unsubscribe=Later\r\n") << false << false;
        QTest::newRow("none of them") << QByteArray("Subject: hello\r\n") << false << false;
    }
    void bulk()
    {
        QFETCH(QByteArray, headers);
        QFETCH(bool, isBulk);
        QFETCH(bool, oneClick);
        // The rows end after their last header line; this extra line break adds the blank line
        // that closes the header block.
        const MessageSummary s = build(headers + "\r\n");
        QCOMPARE(s.isBulk, std::optional<bool>(isBulk));
        QCOMPARE(s.oneClickUnsubscribe, std::optional<bool>(oneClick));
    }

    void flags()
    {
        IMAPFetch f = fetch("Subject: x\r\n\r\n");
        // Flags are given in lower case. The keyword $label1 has no field of its own and must not
        // disturb the others.
        f.flags = {"\\seen", "\\answered", "$label1"};
        const MessageSummary s = *MessageSummary::fromFetch(f, account, "INBOX", MailboxKind::inbox, 7);
        QVERIFY(s.isSeen && s.isAnswered && !s.isFlagged);
    }

    void signInCodeOnlyInInbox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hasCode");
        QTest::newRow("inbox") << int(MailboxKind::inbox) << true;
        QTest::newRow("sent") << int(MailboxKind::sent) << false;
        QTest::newRow("junk") << int(MailboxKind::junk) << false;
        QTest::newRow("archive") << int(MailboxKind::archive) << false;
    }
    void signInCodeOnlyInInbox()
    {
        QFETCH(int, kind);
        QFETCH(bool, hasCode);
        // The subject is the same for each kind, so only the mailbox can decide whether 482913 is
        // reported.
        const MessageSummary s = build("Subject: Your verification code is 482913\r\n\r\n",
                                       MailboxKind(kind));
        QCOMPARE(s.signInCode, hasCode ? std::optional<QString>("482913") : std::nullopt);
    }

    void dates_data()
    {
        QTest::addColumn<bool>("withInternalDate");
        QTest::addColumn<QByteArray>("dateHeader");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("internal date wins") << true << QByteArray("Date: Mon, 1 Jan 2001 10:00:00 +0000\r\n") << internal;
        // 10:00 at +0200 is 08:00 UTC; the offset has to be applied, not dropped.
        QTest::newRow("date header") << false << QByteArray("Date: Mon, 1 Jan 2001 10:00:00 +0200\r\n")
                                     << QDateTime(QDate(2001, 1, 1), QTime(8, 0), Qt::UTC);
        QTest::newRow("unparsable") << false << QByteArray("Date: sometime soon\r\n") << MessageSummary::distantPast();
        QTest::newRow("missing") << false << QByteArray() << MessageSummary::distantPast();
    }
    void dates()
    {
        QFETCH(bool, withInternalDate);
        QFETCH(QByteArray, dateHeader);
        QFETCH(QDateTime, expected);
        // With an empty dateHeader only the Subject line remains, which is the "missing" case.
        IMAPFetch f = fetch(dateHeader + "Subject: x\r\n\r\n",
                            withInternalDate ? std::optional<QDateTime>(internal) : std::nullopt);
        const MessageSummary s = *MessageSummary::fromFetch(f, account, "INBOX", MailboxKind::inbox, 7);
        QCOMPARE(s.date, expected);
        // Undated mail sorts after any dated message in a newest-first list.
        QVERIFY(MessageSummary::distantPast() < QDateTime::fromSecsSinceEpoch(-5000000000LL, Qt::UTC));
    }

    void folderRoles_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("inbox");
        QTest::addColumn<QString>("sent");    // "-" for absent
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("trash");
        QTest::addColumn<QString>("junk");
        QTest::newRow("special use")
            << QStringList{"INBOX|/|", "Mail/Out|/|\\sent", "Old|/|\\archive", "Bin2|/|\\trash", "S|/|\\junk"}
            << "INBOX" << "Mail/Out" << "Old" << "Bin2" << "S";
        // The plain "Archive" cannot be opened, so it is passed over; "INBOX.Archive" matches
        // through the part after its last ".".
        QTest::newRow("noselect archive, child by last component")
            << QStringList{"INBOX|.|", "Archive|.|\\noselect", "INBOX.Archive|.|"}
            << "INBOX" << "-" << "INBOX.Archive" << "-" << "-";
        // The matcher's own list of names decides, with "Sent" ahead of "Sent Items", although the
        // server lists them the other way round.
        QTest::newRow("name order beats LIST order")
            << QStringList{"INBOX|/|", "Sent Items|/|", "Sent|/|"}
            << "INBOX" << "Sent" << "-" << "-" << "-";
        QTest::newRow("flag beats every name")
            << QStringList{"INBOX|/|", "Sent|/|", "Sent Items|/|", "Outgoing|/|\\sent"}
            << "INBOX" << "Outgoing" << "-" << "-" << "-";
        // A folder flagged \all serves as the archive when none is flagged \archive; the next row
        // shows the latter winning even when listed later.
        QTest::newRow("all mail as archive")
            << QStringList{"INBOX|/|", "[Gmail]|/|\\noselect", "[Gmail]/Everything|/|\\all"}
            << "INBOX" << "-" << "[Gmail]/Everything" << "-" << "-";
        QTest::newRow("archive flag beats all flag")
            << QStringList{"INBOX|/|", "All|/|\\all", "Keep|/|\\archive"}
            << "INBOX" << "-" << "Keep" << "-" << "-";
        QTest::newRow("all mail by name")
            << QStringList{"INBOX|/|", "[Gmail]/All Mail|/|"}
            << "INBOX" << "-" << "[Gmail]/All Mail" << "-" << "-";
        // INBOX is recognised in any case, but the server's spelling is returned.
        QTest::newRow("inbox in server case") << QStringList{"Inbox|/|"} << "Inbox" << "-" << "-" << "-" << "-";
        // Without a listed inbox the name falls back to "INBOX", so the field is never empty.
        QTest::newRow("no inbox listed") << QStringList{"Sent|/|"} << "INBOX" << "Sent" << "-" << "-" << "-";
        QTest::newRow("nonexistent inbox ignored")
            << QStringList{"inbox|/|\\nonexistent", "INBOX|/|"} << "INBOX" << "-" << "-" << "-" << "-";
        // "&AUI-" encodes U+0142, the letter ł, so the second name reads "Wysłane". Matching works
        // on the decoded text, while the expected results are the encoded names.
        QTest::newRow("mutf7 names, raw kept")
            << QStringList{"INBOX|/|", "Wys&AUI-ane|/|", "Kosz|/|", "Wiadomo&AVs-ci-&AVs-mieci|/|"}
            << "INBOX" << "Wys&AUI-ane" << "-" << "Kosz" << "Wiadomo&AVs-ci-&AVs-mieci";
        QTest::newRow("polish hierarchy with dot")
            << QStringList{"INBOX|.|", "INBOX.Elementy wys&AUI-ane|.|", "INBOX.Elementy usuni&ARk-te|.|"}
            << "INBOX" << "INBOX.Elementy wys&AUI-ane" << "-" << "INBOX.Elementy usuni&ARk-te" << "-";
        // With no delimiter "Old/Trash" is one flat name and not a child called "Trash", so no
        // trash folder is found.
        QTest::newRow("no delimiter: whole name only")
            << QStringList{"INBOX|NIL|", "Old/Trash|NIL|", "Junk|NIL|"}
            << "INBOX" << "-" << "-" << "-" << "Junk";
        // The \trash flag does not help a folder that cannot be selected; the search goes on by
        // name.
        QTest::newRow("noselect flagged is skipped")
            << QStringList{"INBOX|/|", "X|/|\\noselect \\trash", "Deleted Items|/|"}
            << "INBOX" << "-" << "-" << "Deleted Items" << "-";
        // A blank is part of a folder name, so "Trash " and " Spam" are different folders from the
        // known ones.
        QTest::newRow("no trimming")
            << QStringList{"INBOX|/|", "Trash |/|", " Spam|/|"}
            << "INBOX" << "-" << "-" << "-" << "-";
        QTest::newRow("junk list order: spam before junk")
            << QStringList{"INBOX|/|", "Junk|/|", "SPAM|/|"}
            << "INBOX" << "-" << "-" << "-" << "SPAM";
        QTest::newRow("empty listing") << QStringList{} << "INBOX" << "-" << "-" << "-" << "-";
    }
    void folderRoles()
    {
        QFETCH(QStringList, listed);
        const FolderMap map = FolderMap::fromMailboxes(listing(listed));
        // Writes an absent role as "-", as the columns do. The inbox needs no such step because it
        // has a value even for an empty listing.
        auto shown = [](const std::optional<QString> &v) { return v.value_or("-"); };
        // QTEST fetches the expected value from the named column itself, so these names must match
        // those in folderRoles_data.
        QTEST(map.inbox, "inbox");
        QTEST(shown(map.sent), "sent");
        QTEST(shown(map.archive), "archive");
        QTEST(shown(map.trash), "trash");
        QTEST(shown(map.junk), "junk");
    }
};

QTEST_GUILESS_MAIN(SummaryBuilderTest)
#include "SummaryBuilderTest.moc"
