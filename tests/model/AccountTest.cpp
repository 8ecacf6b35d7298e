/*
 * Checks how an Account becomes JSON and is read back, how its email splits into local part and
 * domain, and how equality and hashing treat optional fields. Every slot starts from the same
 * fixed account; the decoding table changes one key of its JSON per row and compares only whether
 * fromJson yields a value. Qt Test runs a slot once for each row that its `_data` twin adds.
 */
#include "model/Account.h"

#include <QJsonDocument>
#include <QTest>

using namespace solvane;

namespace {

// The optional nickname, signature and handSignature stay unset here, which the exact key set in
// encodesWithoutAbsentOptionals relies on.
Account sample()
{
    Account a;
    a.id = QUuid(QStringLiteral("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"));
    a.email = "Ana.Nowak@Example.PL";
    a.senderName = "Ana Nowak";
    a.provider = Provider::ID::onet;
    a.username = "ana.nowak@example.pl";
    a.imap = {"imap.example.pl", 993, ConnectionSecurity::tls};
    a.smtp = {"smtp.example.pl", 587, ConnectionSecurity::startTLS};
    a.savesSentMail = false;
    return a;
}

QJsonObject sampleJson()
{
    return sample().toJson();
}

// Works on its own copy of the object. One dot in the path reaches into a nested object
// ("smtp.port"); a path with more dots is not split but taken as a single top-level key.
QJsonObject edited(QJsonObject o, const QString &path, const QJsonValue &v)
{
    const QStringList keys = path.split('.');
    if (keys.size() == 2) {
        QJsonObject inner = o.value(keys[0]).toObject();
        if (v.isUndefined())
            inner.remove(keys[1]);
        else
            inner.insert(keys[1], v);
        // toObject() gave a copy, so without writing it back the row would decode the unchanged
        // sample.
        o.insert(keys[0], inner);
    } else if (v.isUndefined()) {
        o.remove(path);
    } else {
        o.insert(path, v);
    }
    return o;
}

} // namespace

class AccountTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodesWithoutAbsentOptionals()
    {
        const QJsonObject o = sample().toJson();
        const QStringList keys = o.keys();
        // Compared as sets, so order is free, but an absent optional has to be left out rather
        // than written as null.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()),
                 (QSet<QString>{"id", "email", "senderName", "provider", "username", "imap", "smtp",
                                "savesSentMail"}));
        // The written form is upper case without braces, unlike QUuid's default toString().
        QCOMPARE(o.value("id").toString(), QString("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"));
        QCOMPARE(o.value("smtp").toObject().value("security").toString(), QString("startTLS"));
        QCOMPARE(Account::fromJson(o), sample());
    }

    void roundTripWithEveryField()
    {
        Account a = sample();
        a.nickname = "Praca";
        a.signature = "—\nAna";
        HandSignature hand;
        // The explicit length keeps the last two bytes: without it the array would end at the NUL,
        // with 8 bytes instead of 10.
        hand.png = QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10);
        hand.width = 120;
        hand.height = 40;
        a.handSignature = hand;
        // Through text, as the file is read: base64 data and numbers survive.
        const QByteArray text = QJsonDocument(a.toJson()).toJson(QJsonDocument::Compact);
        QCOMPARE(Account::fromJson(QJsonDocument::fromJson(text).object()), a);
    }

    void decoding_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
        QTest::addColumn<bool>("decodes");
        const QJsonValue gone(QJsonValue::Undefined);
        QTest::newRow("no savesSentMail") << "savesSentMail" << gone << false;
        QTest::newRow("no senderName") << "senderName" << gone << false;
        QTest::newRow("no imap") << "imap" << gone << false;
        QTest::newRow("no smtp.port") << "smtp.port" << gone << false;
        QTest::newRow("security STARTTLS") << "smtp.security" << QJsonValue("STARTTLS") << false;
        QTest::newRow("security startTLS") << "smtp.security" << QJsonValue("startTLS") << true;
        QTest::newRow("provider Gmail") << "provider" << QJsonValue("Gmail") << false;
        QTest::newRow("provider gmail") << "provider" << QJsonValue("gmail") << true;
        QTest::newRow("email a number") << "email" << QJsonValue(7) << false;
        QTest::newRow("savesSentMail text") << "savesSentMail" << QJsonValue("true") << false;
        QTest::newRow("port as text") << "imap.port" << QJsonValue("993") << false;
        // A fraction is refused, not cut down to 993.
        QTest::newRow("port fraction") << "imap.port" << QJsonValue(993.5) << false;
        QTest::newRow("port 0") << "imap.port" << QJsonValue(0) << false;
        QTest::newRow("port 1") << "imap.port" << QJsonValue(1) << true;
        QTest::newRow("port 65535") << "imap.port" << QJsonValue(65535) << true;
        // 65536 + 993 would wrap to 993 in 16 bits.
        QTest::newRow("port 66529") << "imap.port" << QJsonValue(66529) << false;
        QTest::newRow("port -993") << "imap.port" << QJsonValue(-993) << false;
        // Converting 1e300 to an integer is undefined in C++, so the range has to be checked on
        // the double.
        QTest::newRow("port huge") << "imap.port" << QJsonValue(1e300) << false;
        QTest::newRow("id lower case") << "id" << QJsonValue("0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9") << true;
        QTest::newRow("id in braces") << "id" << QJsonValue("{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}") << false;
        QTest::newRow("id garbage") << "id" << QJsonValue("not-a-uuid-at-all-not-a-uuid-at-all") << false;
        // For an optional field null counts as absent, while a value of the wrong type refuses the
        // whole account.
        QTest::newRow("nickname null") << "nickname" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("nickname number") << "nickname" << QJsonValue(3) << false;
        QTest::newRow("handSignature null") << "handSignature" << QJsonValue(QJsonValue::Null) << true;
        // Width and height are missing; a broken optional object is not just dropped.
        QTest::newRow("handSignature broken") << "handSignature" << QJsonValue(QJsonObject{{"png", "AA=="}}) << false;
        QTest::newRow("extra key") << "colour" << QJsonValue("blue") << true;
    }
    void decoding()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(bool, decodes);
        const auto account = Account::fromJson(edited(sampleJson(), path, value));
        QCOMPARE(account.has_value(), decodes);
    }

    void addressParts_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("localPart");
        QTest::addColumn<QString>("domain");
        QTest::newRow("mixed case") << "Ana.Nowak@Example.PL" << "Ana.Nowak" << "example.pl";
        // The expected values match a split at @ that drops empty pieces: the first piece is the
        // local part, the last, lower-cased, the domain. "ana@" has one piece, which serves as
        // both; "@@" has none, so the local part is the whole text and the domain is empty.
        QTest::newRow("ends in @") << "ana@" << "ana" << "ana";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("only @") << "@@" << "@@" << "";
        QTest::newRow("two @") << "a@b@Host.org" << "a" << "host.org";
        QTest::newRow("no @") << "Host.ORG" << "Host.ORG" << "host.org";
        QTest::newRow("leading @") << "@Host" << "Host" << "host";
    }
    void addressParts()
    {
        QFETCH(QString, email);
        Account a = sample();
        a.email = email;
        QFETCH(QString, localPart);
        QFETCH(QString, domain);
        QCOMPARE(a.localPart(), localPart);
        QCOMPARE(a.domain(), domain);
    }

    void equality()
    {
        Account a = sample();
        Account b = sample();
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.signature = "x";
        QVERIFY(a != b);
        // Leaves the nickname as the only difference for the checks below.
        b.signature.reset();
        b.nickname = QString(); // an empty nickname is not an absent one
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(AccountTest)
#include "AccountTest.moc"
