// Compares what the reader makes of the fixture corpus with what Python's email package
// read from the same bytes (tests/mail/make_mime_fixtures.py wrote both).
#include "mail/MIME.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace solvane;

namespace {

// Without the variable the path is relative to the working directory, so the test then has to be
// started from the top of the source tree.
QString fixtureFolder()
{
    return qEnvironmentVariable("SOLVANE_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/tests/fixtures/mime");
}

// Unfolding differs in kind only: the peer keeps the fold's tab, the reader writes one space.
QString spaced(QString text)
{
    // The Unicode option lets \s match spaces beyond ASCII too, and a whole run shrinks to one
    // space: a line feed and two tabs become " ". Both sides of the subject comparison go through
    // this, so that neither form is favoured.
    return text.replace(QRegularExpression(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption),
                        QStringLiteral(" "));
}

// Null or a missing member becomes nullopt, while "" stays an empty text. The comparisons can
// therefore tell a message without such a part from one whose part is empty.
std::optional<QString> optionalText(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

class TestMIMECrossCheck : public QObject
{
    Q_OBJECT

    QJsonObject expected;

private Q_SLOTS:
    // Runs before message_data(), which takes its rows from `expected`; the object is keyed by the
    // name of the message file.
    void initTestCase()
    {
        QFile file(fixtureFolder() + QStringLiteral("/expected.json"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        expected = QJsonDocument::fromJson(file.readAll()).object();
        // Unreadable JSON gives an empty object and thus no rows to test, so the count guards
        // against a run that checks almost nothing.
        QVERIFY(expected.size() >= 40);
    }

    void message_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &name : expected.keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    void message()
    {
        QFETCH(QString, file);
        QFile eml(fixtureFolder() + u'/' + file);
        QVERIFY(eml.open(QIODevice::ReadOnly));
        const QByteArray raw = eml.readAll();
        const QJsonObject want = expected.value(file).toObject();

        // The header checks call the parsing functions one by one; the body and attachments below
        // go through ParsedMessage, which starts again from the raw bytes.
        const HeaderList headers = parseHeaders(splitHeaderAndBody(raw).first);
        // A missing subject counts as empty on both sides, through value_or here and through
        // toString() on the JSON value.
        QCOMPARE(spaced(decodeEncodedWords(headerValue(u"subject", headers).value_or(QString()))),
                 spaced(want.value("subject").toString()));

        const QList<MailAddress> from = parseAddressList(headerValue(u"from", headers).value_or(QString()));
        const QJsonArray wantFrom = want.value("from").toArray();
        // QCOMPARE leaves the function on a mismatch, so the loop below can index both lists with
        // the same i.
        QCOMPARE(from.size(), wantFrom.size());
        for (qsizetype i = 0; i < from.size(); ++i) {
            const QString name = wantFrom[i].toObject().value("name").toString();
            // The expected data has an empty text where no name was given, whereas the reader says
            // nullopt.
            QCOMPARE(from[i].name, name.isEmpty() ? std::nullopt : std::optional<QString>(name));
            QCOMPARE(from[i].email, wantFrom[i].toObject().value("email").toString());
        }

        // The one-element list also demands that exactly one ID is found.
        QCOMPARE(headerMessageIDs(u"message-id", headers), QStringList{want.value("messageID").toString()});
        QStringList references;
        for (const QJsonValue &r : want.value("references").toArray())
            references << r.toString();
        QCOMPARE(headerMessageIDs(u"references", headers), references);

        const std::optional<QDateTime> date = parseMailDate(headerValue(u"date", headers).value_or(QString()));
        QVERIFY(date.has_value());
        // Comparing seconds since the epoch makes the date's UTC offset irrelevant. JSON numbers
        // are doubles, which hold such values exactly.
        QCOMPARE(date->toSecsSinceEpoch(), qint64(want.value("date").toDouble()));

        const ParsedMessage parsed(raw);
        QCOMPARE(parsed.text, optionalText(want.value("text")));

        // The peer leaves cid: references alone; turn the reader's data URIs back into them.
        std::optional<QString> html = parsed.html;
        if (html) {
            // Only attachments the reader says it inlined are turned back. The search text is
            // rebuilt from type and data, so an image/png with ID "a" has its
            // "data:image/png;base64,..." replaced by "cid:a"; a URI that differs in one byte
            // stays and fails the comparison.
            for (const ParsedMessage::Attachment &a : parsed.attachments)
                if (a.contentID && parsed.inlinedContentIDs.contains(*a.contentID))
                    html->replace("data:" + a.mimeType + ";base64," + QString::fromLatin1(a.data.toBase64()),
                                  "cid:" + *a.contentID);
        }
        QCOMPARE(html, optionalText(want.value("html")));

        const QJsonArray wantAttachments = want.value("attachments").toArray();
        QCOMPARE(parsed.attachments.size(), wantAttachments.size());
        // Attachments are matched by position, so their order is checked too.
        for (qsizetype i = 0; i < parsed.attachments.size(); ++i) {
            const ParsedMessage::Attachment &a = parsed.attachments[i];
            const QJsonObject w = wantAttachments[i].toObject();
            QCOMPARE(a.mimeType, w.value("mimeType").toString());
            // Where the expected data has no file name, the reader must have filled in its default
            // for the type.
            QCOMPARE(a.filename, w.value("filename").isString() ? w.value("filename").toString()
                                                                : defaultAttachmentName(a.mimeType));
            QCOMPARE(a.contentID, optionalText(w.value("contentID")));
            QCOMPARE(a.isInline, w.value("isInline").toBool());
            // Content is compared just for entries that carry a hash. The size goes first, because
            // a wrong length says more than two differing hashes.
            if (w.value("sha256").isString()) {
                QCOMPARE(a.data.size(), qsizetype(w.value("size").toDouble()));
                QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(a.data, QCryptographicHash::Sha256).toHex()),
                         w.value("sha256").toString());
            }
        }
    }
};

// No application object is created; nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestMIMECrossCheck)
#include "tst_mimecrosscheck.moc"
