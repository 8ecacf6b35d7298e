/*
 * Checks, without a server, how response lines become records: mailboxes from LIST, messages from
 * FETCH, and the timestamp inside a FETCH. Raw bytes first pass through IMAPValue::parseAll, so
 * the LIST and FETCH rows exercise the tokenizer and the record builder together, while the date
 * rows hand their text straight to parseInternalDate. Input that can't be used gives an empty
 * optional, not an exception, and the tables pin down where tolerance ends and refusal begins.
 */
#include "mail/IMAPFetch.h"
#include "mail/IMAPMailbox.h"

#include <QtTest>

using namespace solvane;

class TestIMAPRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // For rejected rows the last three columns are fillers, because mailbox() returns before it
    // reads them. Attributes are expected in lower case whatever the server sent.
    void mailbox_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("delimiter");  // "NIL": none
        QTest::addColumn<QStringList>("attributes");
        QTest::newRow("quoted name") << QByteArray("* LIST (\\HasNoChildren \\Sent) \"/\" \"Sent Messages\"") << true
                                     << "Sent Messages" << "/" << QStringList{"\\hasnochildren", "\\sent"};
        // An empty quoted name is a valid name and is accepted, whereas NIL in the same place,
        // further down, is refused.
        QTest::newRow("noselect, NIL delimiter, empty name")
            << QByteArray("* LIST (\\Noselect) NIL \"\"") << true << "" << "NIL" << QStringList{"\\noselect"};
        QTest::newRow("atom name, lower-case list") << QByteArray("* list () \".\" INBOX") << true << "INBOX" << "."
                                                    << QStringList{};
        // The count covers four bytes: A, space, B and the double quote. The quote therefore
        // belongs to the name and doesn't open a string.
        QTest::newRow("literal name") << QByteArray("* LIST () \"/\" {4}\r\nA B\"") << true << "A B\"" << "/"
                                      << QStringList{};
        QTest::newRow("extra tokens ignored") << QByteArray("* LIST () \"/\" x (CHILDINFO)") << true << "x" << "/"
                                              << QStringList{};
        QTest::newRow("LSUB") << QByteArray("* LSUB () \"/\" INBOX") << false << "" << "" << QStringList{};
        QTest::newRow("four tokens") << QByteArray("* LIST () \"/\"") << false << "" << "" << QStringList{};
        QTest::newRow("NIL name") << QByteArray("* LIST () \"/\" NIL") << false << "" << "" << QStringList{};
    }
    void mailbox()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, accepted);
        const std::optional<IMAPMailbox> m = IMAPMailbox::fromListResponse(IMAPValue::parseAll(response));
        QCOMPARE(m.has_value(), accepted);
        if (!m)
            return;
        QFETCH(QString, name);
        QFETCH(QString, delimiter);
        QFETCH(QStringList, attributes);
        QCOMPARE(m->name, name);
        // Turns a missing delimiter into the text "NIL", so that one string column can express
        // both cases.
        QCOMPARE(m->delimiter.value_or(QStringLiteral("NIL")), delimiter);
        // Compared as sets, so the order of the attributes doesn't matter.
        QCOMPARE(m->attributes, QSet<QString>(attributes.begin(), attributes.end()));
    }

    void fetch()
    {
        const QByteArray header = "Subject: hi\r\n\r\n";
        // The literal announces 15 bytes: 11 for "Subject: hi" and two each for its line end and
        // the empty line. MODSEQ with its list isn't checked; it must only not disturb the items
        // around it.
        const auto f = IMAPFetch::fromResponse(IMAPValue::parseAll(
            "* 12 FETCH (UID 4827 FLAGS (\\Seen \\Flagged $Label) INTERNALDATE \" 7-Jul-2024 02:44:25 -0700\" "
            "RFC822.SIZE 2310 MODSEQ (5) BODY[HEADER.FIELDS (SUBJECT)] {15}\r\n" + header + ")"));
        QVERIFY(f);
        QCOMPARE(f->sequence, 12);
        QCOMPARE(f->uid, 4827u);
        QCOMPARE(f->flags, (QSet<QString>{"\\seen", "\\flagged", "$label"}));
        // The day is padded with a space, and 02:44:25 at -0700 is 09:44:25 in UTC.
        QCOMPARE(f->internalDate, QDateTime(QDate(2024, 7, 7), QTime(9, 44, 25), Qt::UTC));
        QCOMPARE(f->size, 2310);
        QCOMPARE(f->header, header);
        // A header section fills header only; body stays empty unless the full text was sent.
        QCOMPARE(f->body, std::nullopt);
    }

    void fetchShapes_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<quint32>("uid");
        QTest::addColumn<bool>("hasBody");
        // A response without a UID is still accepted and reports 0, so 0 means that no UID was
        // given.
        QTest::newRow("no UID") << QByteArray("* 3 FETCH (FLAGS ())") << true << 0u << false;
        QTest::newRow("RFC822 body") << QByteArray("* 3 FETCH (UID 9 RFC822 {2}\r\nhi)") << true << 9u << true;
        // Items are read as pairs of name and value, and a repeated name overwrites the earlier
        // value: UID 1 is replaced by 2.
        QTest::newRow("BODY[] body, later UID wins") << QByteArray("* 3 FETCH (UID 1 BODY[] \"x\" UID 2)") << true << 2u
                                                     << true;
        // FLAGS has no value after it, so it is dropped while the UID before it is kept.
        QTest::newRow("lone last item ignored") << QByteArray("* 3 FETCH (UID 5 FLAGS)") << true << 5u << false;
        QTest::newRow("not a list") << QByteArray("* 3 FETCH UID") << false << 0u << false;
        QTest::newRow("sequence not a number") << QByteArray("* x FETCH (UID 1)") << false << 0u << false;
        QTest::newRow("tagged line") << QByteArray("T1 3 FETCH (UID 1)") << false << 0u << false;
    }
    void fetchShapes()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, accepted);
        QFETCH(quint32, uid);
        QFETCH(bool, hasBody);
        const auto f = IMAPFetch::fromResponse(IMAPValue::parseAll(response));
        QCOMPARE(f.has_value(), accepted);
        if (f) {
            QCOMPARE(f->uid, uid);
            QCOMPARE(f->body.has_value(), hasBody);
        }
    }

    // Expected values are in UTC, and an invalid QDateTime stands for text that must be refused.
    void internalDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("date");  // invalid: none
        QTest::newRow("two-digit day") << "17-Jul-1996 02:44:25 -0700" << QDateTime(QDate(1996, 7, 17), QTime(9, 44, 25), Qt::UTC);
        QTest::newRow("one-digit day") << "1-Feb-2025 23:00:00 +0100" << QDateTime(QDate(2025, 2, 1), QTime(22, 0), Qt::UTC);
        // Going back 5:30 from 02:44:25 crosses midnight, which gives 21:14:25 on the day before.
        QTest::newRow("half-hour offset") << "17-Jul-1996 02:44:25 +0530" << QDateTime(QDate(1996, 7, 16), QTime(21, 14, 25), Qt::UTC);
        QTest::newRow("lower-case month") << "17-jul-1996 02:44:25 +0000" << QDateTime(QDate(1996, 7, 17), QTime(2, 44, 25), Qt::UTC);
        // A day that doesn't exist is refused, not carried over into March.
        QTest::newRow("no such day") << "30-Feb-2023 02:44:25 +0000" << QDateTime();
        QTest::newRow("hour 24") << "17-Jul-1996 24:00:00 +0000" << QDateTime();
        // Without an offset the instant is unknown, so neither UTC nor local time is assumed.
        QTest::newRow("no offset") << "17-Jul-1996 02:44:25" << QDateTime();
        QTest::newRow("bad month") << "17-Foo-1996 02:44:25 +0000" << QDateTime();
        QTest::newRow("garbage") << "yesterday" << QDateTime();
        // Beyond what the cache can store: taken, it would make the folder list unreadable.
        QTest::newRow("five-digit year") << "4-Mar-20250 09:15:00 +0100" << QDateTime();
    }
    void internalDate()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, date);
        const std::optional<QDateTime> parsed = parseInternalDate(text);
        QCOMPARE(parsed.has_value(), date.isValid());
        if (parsed)
            QCOMPARE(*parsed, date);
    }
};

QTEST_GUILESS_MAIN(TestIMAPRecords)
#include "tst_IMAPRecords.moc"
