// The alert's JSON as the sibling app reads it.
#include "alerts/MailAlert.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace solvane;

// Pins down the JSON that MailAlert writes and how strictly it reads it back. One alert, sample(),
// serves both directions: the write test checks the raw bytes, the parsed members and the round
// trip, and the read test changes one member of the same JSON at a time. An unknown member is
// tolerated, while a missing required member or one of the wrong type rejects the whole record.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Leaves code unset, so a test that wants one adds it to its own copy.
MailAlert sample()
{
    MailAlert a;
    a.id = QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF|INBOX|3|7");
    a.sender = QStringLiteral("Ana");
    a.senderEmail = QStringLiteral("ana@x.org");
    a.initials = QStringLiteral("AL");
    a.inbox = QStringLiteral("Work");
    a.provider = QStringLiteral("gmail");
    a.subject = QStringLiteral("Invoice 2025/06");
    a.snippet = QStringLiteral("See https://x.org/a");
    a.more = 2;
    a.canArchive = true;
    return a;
}

} // namespace

class TestMailAlert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheWireForm_data()
    {
        QTest::addColumn<std::optional<QString>>("code");
        QTest::newRow("without a code") << std::optional<QString>();
        QTest::newRow("with a code") << std::optional<QString>(QStringLiteral("123456"));
    }
    void writesTheWireForm()
    {
        QFETCH(std::optional<QString>, code);
        MailAlert alert = sample();
        alert.code = code;
        alert.codeCopied = code.has_value();
        const QByteArray json = alert.toJson();
        QVERIFY(!json.contains('\n'));
        // Checked on the raw bytes because a JSON parser turns the escaped slash back into a plain
        // one, so the parsed subject further down cannot show the escaping.
        QVERIFY(json.contains(R"("Invoice 2025\/06")"));
        QVERIFY(json.contains(R"("See https:\/\/x.org\/a")"));
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        QStringList keys{"version", "id", "sender", "senderEmail", "initials", "inbox", "provider",
                         "subject", "snippet", "codeCopied", "more", "canArchive"};
        if (code)
            keys << QStringLiteral("code");
        // QJsonObject returns its keys in sorted order, so the expected list is sorted too before
        // the exact comparison.
        keys.sort();
        QCOMPARE(object.keys(), keys); // no "code": null when there is none
        if (code)
            QCOMPARE(object.value("code").toString(), QStringLiteral("123456"));
        QCOMPARE(object.value("subject").toString(), QStringLiteral("Invoice 2025/06"));
        QCOMPARE(object.value("version").toInt(), 1);
        QCOMPARE(MailAlert::fromJson(json), std::optional(alert));
    }

    void readsOnlyCompleteRecords_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value"); // Undefined: left out
        QTest::addColumn<bool>("accepted");
        QTest::newRow("id missing") << "id" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("snippet missing") << "snippet" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("more as text") << "more" << QJsonValue("2") << false;
        QTest::newRow("more not whole") << "more" << QJsonValue(1.5) << false;
        QTest::newRow("codeCopied as number") << "codeCopied" << QJsonValue(1) << false;
        QTest::newRow("code as number") << "code" << QJsonValue(123456) << false;
        // An absent code is fine but a null one is not, which matches the writer leaving the
        // member out.
        QTest::newRow("code null") << "code" << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("extra member") << "colour" << QJsonValue("red") << true;
    }
    void readsOnlyCompleteRecords()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        // sample() has no code, so the rows for that member add it rather than replace it.
        QJsonObject object = QJsonDocument::fromJson(sample().toJson()).object();
        if (value.isUndefined())
            object.remove(member);
        else
            object.insert(member, value);
        QTEST(MailAlert::fromJson(QJsonDocument(object).toJson()).has_value(), "accepted");
    }

    void rejectsWhatIsNotAnObject()
    {
        QVERIFY(!MailAlert::fromJson("[]"));
        // Cut off before the closing brace, so it does not parse at all.
        QVERIFY(!MailAlert::fromJson("{\"version\":1"));
        QVERIFY(!MailAlert::fromJson(""));
    }
};

QTEST_GUILESS_MAIN(TestMailAlert)
#include "tst_MailAlert.moc"
