/*
 * Checks how a message summary becomes a text key, what it shows as subject and correspondent, and
 * how it is written to JSON and read back. sample() supplies one valid record and the tests then
 * change the fields they are about. A function ending in _data fills a table, and Qt Test calls
 * the function of the same name once per row. The decoding tests alter the JSON object or its text
 * between toJson() and fromJson(), which fixes the keys that are required and the values that are
 * refused.
 */
#include "model/MessageSummary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace solvane;

namespace {

// The optional fields, cc and replyTo stay unset, and kind keeps its default, which
// correspondent() below relies on to behave as an inbox.
MessageSummary sample()
{
    MessageSummary s;
    // QUuid holds the value and not the letter case, so the upper case expected in key() must come
    // from the code that builds the key.
    s.accountID = QUuid(QStringLiteral("0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9"));
    s.folder = QStringLiteral("INBOX");
    s.uidValidity = 7;
    s.uid = 42;
    s.subject = QStringLiteral("Hello");
    // The extra 500 ms make the round trip fail if dates are cut to whole seconds.
    s.date = QDateTime::fromMSecsSinceEpoch(1700000000500, Qt::UTC);
    s.from = MailAddress{QStringLiteral("Ola"), QStringLiteral("ola@example.org")};
    s.to = {MailAddress{std::nullopt, QStringLiteral("me@example.org")}};
    s.references = {QStringLiteral("a@x"), QStringLiteral("b@x")};
    return s;
}

} // namespace

class MessageSummaryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void key_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<quint32>("uidValidity");
        QTest::addColumn<quint32>("uid");
        QTest::addColumn<QString>("key");
        const QString id = QStringLiteral("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9");
        // The u suffixes matter: a streamed value must have the column's type, and a plain 7 would
        // be an int, not a quint32.
        QTest::newRow("inbox") << "INBOX" << 7u << 42u << id + "|INBOX|7|42";
        // 4294967295 is the top of the 32-bit range; passed through a signed int it would appear
        // in the key as -1.
        QTest::newRow("largest values") << "A/B" << 4294967295u << 4294967295u
                                        << id + "|A/B|4294967295|4294967295";
        // The folder enters the key as the server spells it; decoding &AUI- to ł would produce a
        // different key.
        QTest::newRow("raw mutf7 name") << "Wys&AUI-ane" << 1u << 2u << id + "|Wys&AUI-ane|1|2";
    }
    void key()
    {
        QFETCH(QString, folder);
        QFETCH(quint32, uidValidity);
        QFETCH(quint32, uid);
        QFETCH(QString, key);
        MessageSummary s = sample();
        s.folder = folder;
        s.uidValidity = uidValidity;
        s.uid = uid;
        QCOMPARE(s.id(), key); // upper-case UUID even when made from lower-case text
        QCOMPARE(MessageSummary::key(s.accountID, folder, uidValidity, uid), key);
    }

    void displaySubject_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Hi" << "Hi";
        QTest::newRow("padded") << " \t Hi there \r\n" << "Hi there";
        // The line separator U+2028 and the no-break space U+00A0 count as blank too, so trimming
        // ASCII spaces alone would leave something to show.
        QTest::newRow("only spaces and breaks") << " \r\n\t\u2028\u00a0 " << "(no subject)";
        QTest::newRow("empty") << "" << "(no subject)";
    }
    void displaySubject()
    {
        QFETCH(QString, subject);
        QFETCH(QString, shown);
        MessageSummary s = sample();
        s.subject = subject;
        QCOMPARE(s.displaySubject(), shown);
    }

    void correspondent()
    {
        MessageSummary s = sample();
        QCOMPARE(s.correspondent(), s.from); // inbox: the sender even though "to" is filled
        // In sent mail the first recipient is the correspondent. Once the list is empty, the
        // method has to fall back to the sender instead of reading a first entry that does not
        // exist.
        s.kind = MailboxKind::sent;
        QCOMPARE(s.correspondent(), s.to.first());
        s.to.clear();
        QCOMPARE(s.correspondent(), s.from);
        s.kind = MailboxKind::archive;
        s.to = {MailAddress{std::nullopt, "x@y"}};
        QCOMPARE(s.correspondent(), s.from);
    }

    void jsonRoundTrip()
    {
        MessageSummary s = sample();
        // fromJson() returns an optional, and an empty one equals no record, so a failed decode
        // fails here as well. This pass has the optional fields absent; the second has them
        // filled.
        QCOMPARE(MessageSummary::fromJson(s.toJson()), s);
        s.messageID = "m@x";
        s.snippet = "preview";
        s.inReplyTo = "r@x";
        s.isBulk = true;
        s.listUnsubscribe = "<https://x/u>";
        s.oneClickUnsubscribe = false;
        s.signInCode = "123456";
        s.kind = MailboxKind::junk;
        s.uidValidity = 4294967295u;
        // This size needs more than 32 bits but stays far below 2^53, so a JSON double holds it
        // exactly.
        s.size = 123456789012;
        s.date = MessageSummary::distantPast();
        QCOMPARE(MessageSummary::fromJson(s.toJson()), s);
        QCOMPARE(s.toJson().value("accountID").toString(),
                 QString("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"));
        // Dates are stored as a number of seconds, negative before 1970.
        QCOMPARE(s.toJson().value("date").toDouble(), -62135596800.0);
    }

    void decoding_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: removed
        QTest::addColumn<bool>("decodes");
        // Undefined marks a key to remove, because null is itself a value under test.
        const QJsonValue gone(QJsonValue::Undefined);
        for (const char *optional : {"messageID", "from", "snippet", "inReplyTo", "isBulk",
                                     "listUnsubscribe", "oneClickUnsubscribe", "signInCode"})
            QTest::addRow("no %s", optional) << optional << gone << true;
        for (const char *required : {"accountID", "folder", "kind", "uidValidity", "uid", "to",
                                     "cc", "replyTo", "subject", "date", "isSeen", "isFlagged",
                                     "isAnswered", "hasAttachments", "size", "references"})
            QTest::addRow("no %s", required) << required << gone << false;
        QTest::newRow("unknown kind") << "kind" << QJsonValue("drafts") << false;
        // 4294967296 is 2^32, one more than a quint32 holds; an unchecked conversion could wrap it
        // to 0 and point at another message.
        QTest::newRow("uid too big") << "uid" << QJsonValue(4294967296.0) << false;
        QTest::newRow("uid negative") << "uid" << QJsonValue(-1) << false;
        QTest::newRow("date as text") << "date" << QJsonValue("2024-01-01") << false;
        QTest::newRow("date beyond year 9999") << "date" << QJsonValue(1e15) << false;
        QTest::newRow("address without email") << "to" << QJsonValue(QJsonArray{QJsonObject{{"name", "x"}}}) << false;
        QTest::newRow("reference not text") << "references" << QJsonValue(QJsonArray{1}) << false;
        // Null counts as absent: an optional key such as from or snippet still decodes, while the
        // required subject does not.
        QTest::newRow("from null") << "from" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("isBulk text") << "isBulk" << QJsonValue("yes") << false;
        QTest::newRow("subject null") << "subject" << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("snippet null") << "snippet" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("from not an object") << "from" << QJsonValue("a@x") << false;
        QTest::newRow("uid with a fraction") << "uid" << QJsonValue(4.5) << false;
        // Keys are case-sensitive, so this adds a stranger beside the real subject and is ignored.
        QTest::newRow("unknown key") << "Subject" << QJsonValue(1) << true;
        QTest::newRow("accountID lower case") << "accountID" << QJsonValue("0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9") << true;
        // QUuid itself accepts braces, so the bare form with hyphens at fixed places needs a check
        // of its own.
        QTest::newRow("accountID in braces") << "accountID" << QJsonValue("{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}") << false;
        QTest::newRow("accountID not hex") << "accountID" << QJsonValue("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0FG") << false;
        QTest::newRow("accountID hyphen moved") << "accountID" << QJsonValue("0F1E2D3C4-B5A-4978-8695-A4B3C2D1E0F9") << false;
        QTest::newRow("accountID as number") << "accountID" << QJsonValue(7) << false;
    }
    void decoding()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, decodes);
        // With the optional fields filled, removing one really changes the object.
        MessageSummary full = sample();
        full.messageID = "m@x";
        full.snippet = "s";
        full.inReplyTo = "r@x";
        full.isBulk = true;
        full.listUnsubscribe = "<mailto:u@x>";
        full.oneClickUnsubscribe = true;
        full.signInCode = "1234";
        QJsonObject o = full.toJson();
        if (value.isUndefined())
            o.remove(key);
        else
            o.insert(key, value);
        QCOMPARE(MessageSummary::fromJson(o).has_value(), decodes);
    }

    void repeatedKeyInFileText_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("bad value, then good") << QByteArray(R"("subject":5,"subject":"Later"})") << true;
        QTest::newRow("good value, then bad") << QByteArray(R"("subject":"Later","subject":5})") << false;
    }
    void repeatedKeyInFileText()
    {
        QFETCH(QByteArray, tail);
        QFETCH(bool, decodes);
        QByteArray text = QJsonDocument(sample().toJson()).toJson(QJsonDocument::Compact);
        // Compact text ends in the closing brace; it is dropped here and each tail brings its own.
        // The tail's two subjects follow the sample's "Hello", and the last one counts, even when
        // it is the bad one.
        text.chop(1);
        text += ',' + tail;
        const auto s = MessageSummary::fromJson(QJsonDocument::fromJson(text).object());
        QCOMPARE(s.has_value(), decodes);
        if (s)
            QCOMPARE(s->subject, QString("Later"));
    }

    void equalityCoversEveryField()
    {
        const MessageSummary a = sample();
        MessageSummary b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.oneClickUnsubscribe = false; // absent differs from false
        QVERIFY(a != b);
        b = a;
        b.cc = {MailAddress{std::nullopt, "c@x"}};
        QVERIFY(a != b);
        QCOMPARE(a.id(), b.id()); // same key, different record
    }
};

// No GUI is needed, so this runs with a plain core application. The moc include below is required
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(MessageSummaryTest)
#include "tst_MessageSummary.moc"
