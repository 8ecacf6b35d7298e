/*
 * Builds OutgoingMessage values, turns them into bytes with buildMessageData and compares headers,
 * body and multipart structure with expected text; helpers such as encodeHeaderWord and
 * quotedPrintableEncode are also called directly. Tests of whole messages usually start from
 * sample(), change a few fields and cut the result apart with headerLines. Two small decoders,
 * decodeWords and decodeQuotedPrintable, undo the encoding so that a test can compare content
 * without fixing where lines break. The last test hands a message to a Python script as a second
 * reader. The expected Date header depends on initTestCase having set the time zone first.
 */
#include "mail/MessageWriter.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QtTest>

#include <limits>

using namespace solvane;

namespace {

// An absent name is std::nullopt, which is not the same value as a present but empty one; the
// addresses test covers both.
MailAddress address(const QString &email, std::optional<QString> name = std::nullopt)
{
    return {std::move(name), email};
}

// Each call returns a new message, so a test may change fields freely. Cc, Bcc, references and the
// hand signature are not filled here. The body ends in a line feed, which plainFormHeaders relies
// on.
OutgoingMessage sample()
{
    OutgoingMessage m;
    m.from = address("ann@example.org", QStringLiteral("Ann Example"));
    m.to = {address("bob@example.org", QStringLiteral("Bob")), address("carol@example.org")};
    m.subject = QStringLiteral("Lunch");
    m.body = QStringLiteral("Hi Bob,\nsee you at noon.\n");
    return m;
}

// Cuts at the first empty line, so body text does not reach the checks on header lines. A folded
// header shows up here as several entries.
QStringList headerLines(const QByteArray &data)
{
    return QString::fromUtf8(data.left(data.indexOf("\r\n\r\n"))).split(QStringLiteral("\r\n"));
}

// Header lines with their folds joined back (RFC 5322 unfolding).
QStringList unfoldedHeaders(const QByteArray &data)
{
    QStringList out;
    for (const QString &line : headerLines(data)) {
        // The white space that starts a continuation line is kept, because unfolding takes away
        // only the line break. A fold that added a space of its own would therefore show as a
        // difference. The isEmpty() test guards out.last(), which needs an element.
        if ((line.startsWith(u' ') || line.startsWith(u'\t')) && !out.isEmpty())
            out.last() += line;
        else
            out << line;
    }
    return out;
}

QString decodeWords(const QString &value)
{
    static const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"));
    // The bytes of all words are collected first and decoded as UTF-8 once. Text outside the
    // words, such as the folds between them or an address after a name, is dropped, and a value
    // without encoded words gives an empty string.
    QByteArray bytes;
    for (const auto &match : word.globalMatch(value))
        bytes += QByteArray::fromBase64(match.captured(1).toLatin1());
    return QString::fromUtf8(bytes);
}

QString decodeQuotedPrintable(QString text)
{
    // Soft breaks go first, as the loop below would otherwise read the line break after the = as
    // two hex digits.
    text.remove(QStringLiteral("=\r\n"));
    QByteArray out;
    const QByteArray bytes = text.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '=' && i + 2 < bytes.size()) {
            // Two characters that are not hex digits make toInt return 0 and so turn into a zero
            // byte. That does no harm in signedForm, which runs this over a whole message, headers
            // included, to find one piece of text.
            out += char(bytes.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return QString::fromUtf8(out);
}

} // namespace

// Qt Test calls a slot named x_data before x and runs x once per row, so the names of such a pair,
// and the column names used in both, have to stay in step.
class tst_MessageWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The Date header uses the system's zone: pin one with a summer offset.
        qputenv("TZ", "Europe/Warsaw");
    }

    void plainFormHeaders()
    {
        OutgoingMessage m = sample();
        m.cc = {address("dan@example.org", QStringLiteral("Smith, Dan"))};
        m.bcc = {address("eve@example.org")};
        m.inReplyTo = QStringLiteral("abc@mx.example.org");
        m.references = {QStringLiteral("x@y"), QStringLiteral("abc@mx.example.org")};
        // In July Warsaw is two hours ahead of UTC, so 14:05:09 here must come out as 16:05:09
        // +0200 in the Date header.
        const QDateTime date(QDate(2026, 7, 3), QTime(14, 5, 9), Qt::UTC);
        const BuiltMessage built = buildMessageData(m, date);

        // The ID is new for each call, so only its shape can be fixed: a lower-case UUID before
        // the sender's domain. built.messageID carries no angle brackets; they appear only in the
        // header.
        static const QRegularExpression idForm(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}@example\\.org$"));
        QVERIFY2(idForm.match(built.messageID).hasMatch(), qPrintable(built.messageID));
        // The whole list is compared, so an extra, missing or moved header fails. It has no Bcc
        // line although the message has a Bcc recipient, and the comma in Dan's name is why that
        // name is quoted.
        const QStringList expected{
            "Date: Fri, 03 Jul 2026 16:05:09 +0200",
            "From: Ann Example <ann@example.org>",
            "To: Bob <bob@example.org>, carol@example.org",
            "Cc: \"Smith, Dan\" <dan@example.org>",
            "Subject: Lunch",
            "Message-ID: <" + built.messageID + ">",
            "In-Reply-To: <abc@mx.example.org>",
            "References: <x@y> <abc@mx.example.org>",
            "MIME-Version: 1.0",
            "Content-Type: text/plain; charset=utf-8",
            "Content-Transfer-Encoding: quoted-printable",
            "X-Mailer: Solvane",
        };
        QCOMPARE(headerLines(built.data), expected);
        // The last line feed of the body becomes one CRLF, and a second one follows the encoded
        // text.
        QVERIFY(built.data.endsWith("\r\n\r\nHi Bob,\r\nsee you at noon.\r\n\r\n"));
        QVERIFY(!built.data.contains("eve@example.org"));
        QVERIFY(buildMessageData(m, date).messageID != built.messageID);
    }

    // An empty recipient list leaves its header out altogether, while an empty subject or reply ID
    // is still written, as an empty value or as <>.
    void optionalHeaders()
    {
        OutgoingMessage m = sample();
        m.to.clear();
        m.subject.clear();
        m.inReplyTo = QString();
        const QStringList lines = headerLines(buildMessageData(m, QDateTime::currentDateTime()).data);
        for (const QString &line : lines)
            QVERIFY2(!line.startsWith("To:") && !line.startsWith("Cc:") && !line.startsWith("References:")
                         && !line.startsWith("Bcc:"), qPrintable(line));
        QVERIFY(lines.contains(QStringLiteral("Subject: ")));
        QVERIFY(lines.contains(QStringLiteral("In-Reply-To: <>")));
    }

    // The host is the last non-empty piece of the address between @ signs: "ann@" gives "ann", the
    // address with a line break gives "y", and "@@" has no such piece, so the fixed name is used.
    void messageIDHost_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("host");
        QTest::newRow("domain kept as written") << "Ann@Example.ORG" << "Example.ORG";
        QTest::newRow("ends in @") << "ann@" << "ann";
        QTest::newRow("empty") << "" << "solvane.local";
        QTest::newRow("only @") << "@@" << "solvane.local";
        QTest::newRow("line break dropped") << "ann@evil.org\r\nBcc: x@y" << "y";
    }
    void messageIDHost()
    {
        QFETCH(QString, from);
        QFETCH(QString, host);
        OutgoingMessage m = sample();
        m.from = address(from);
        const BuiltMessage built = buildMessageData(m, QDateTime::currentDateTime());
        // section() from index 1 returns everything after the first @, so a host that itself held
        // an @ would not match.
        QCOMPARE(built.messageID.section(QLatin1Char('@'), 1), host);
    }

    // Text after a line break may stay inside its own header but must not begin a line, so the
    // loop looks at line starts instead of searching for the text.
    void lineBreaksCannotStartHeaders()
    {
        OutgoingMessage m = sample();
        m.subject = QStringLiteral("Hi\r\nBcc: eve@example.org");
        m.from.name = QStringLiteral("Ann\nX-Evil: 1");
        m.to = {address("bob@example.org\r\nX-Injected: yes")};
        m.references = {QStringLiteral("a@b>\r\nX-Ref: 1")};
        const QStringList lines = headerLines(buildMessageData(m, QDateTime::currentDateTime()).data);
        for (const QString &line : lines)
            QVERIFY2(!line.startsWith("Bcc") && !line.startsWith("X-Evil") && !line.startsWith("X-Injected")
                         && !line.startsWith("X-Ref"), qPrintable(line));
        // CR and LF each become a space, hence the two between "Hi" and "Bcc".
        QVERIFY(lines.contains(QStringLiteral("Subject: Hi  Bcc: eve@example.org")));
    }

    // 45 bytes are 60 base64 characters, and with the 12 of "=?UTF-8?B?" and "?=" a word is 72
    // long, within the 75 that RFC 2047 allows. Words are filled with whole characters: a two-byte
    // letter fits 22 times (44 bytes), so 100 of them make four words of 22 and one of 12.
    void encodedWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("characters");  // characters per encoded word; empty: unchanged
        QTest::newRow("long ASCII unchanged") << QString(300, QLatin1Char('a')) << QList<int>{};
        QTest::newRow("empty") << QString() << QList<int>{};
        QTest::newRow("one accent") << QStringLiteral("Café") << QList<int>{4};
        QTest::newRow("100 two-byte letters") << QString(100, QChar(0xE9)) << QList<int>{22, 22, 22, 22, 12};
        // 15 three-byte characters fill 45 bytes exactly.
        QTest::newRow("exactly 45 bytes") << QString(15, QChar(0x20AC)) << QList<int>{15};
        QTest::newRow("46 bytes") << QString(15, QChar(0x20AC)) + QLatin1Char('x') << QList<int>{15, 1};
        // A family emoji is one character of 25 bytes: never split across words.
        const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D"
                                                 "\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6");
        // The two letters and the first family are 27 bytes; the second family would make 52, so
        // it starts a new word.
        QTest::newRow("emoji sequences kept whole") << QStringLiteral("ab") + family + family
                                                    << QList<int>{3, 1};
        // The e with its 30 combining accents is one character of 61 bytes. It cannot be split, so
        // it gets a word of its own beyond 45 bytes, and neither neighbour joins it.
        QTest::newRow("one character over 45 bytes")
            << QStringLiteral("a") + QStringLiteral("e") + QString(30, QChar(0x301)) + QStringLiteral("b")
            << QList<int>{1, 1, 1};
    }
    void encodedWords()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, characters);
        const QString encoded = encodeHeaderWord(text);
        // ASCII text passes through whatever its length; breaking long lines is left to
        // buildMessageData, as longHeadersAreFolded shows.
        if (characters.isEmpty()) {
            QCOMPARE(encoded, text);
            return;
        }
        const QStringList words = encoded.split(QStringLiteral("\r\n "));
        QCOMPARE(words.size(), characters.size());
        QString joined;
        for (qsizetype i = 0; i < words.size(); ++i) {
            QVERIFY(words[i].startsWith("=?UTF-8?B?") && words[i].endsWith("?="));
            // Each word is decoded alone: a character cut between two words would become
            // replacement characters here and spoil the final comparison with the text.
            const QString decoded = decodeWords(words[i]);
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, decoded);
            int count = 0;
            // toNextBoundary() returns the end of the text as the last boundary and then -1, so
            // the count is of characters as a reader sees them, not of code points.
            while (finder.toNextBoundary() != -1)
                ++count;
            QCOMPARE(count, characters[i]);
            QVERIFY(decoded.toUtf8().size() <= 45 || count == 1);
            joined += decoded;
        }
        QCOMPARE(joined, text);
    }

    // A missing name and an empty one both give the bare address. A comma, full stop, backslash or
    // quote calls for a quoted string, in which backslash and quote are escaped. A non-ASCII name
    // becomes an encoded word without quotes, because RFC 2047 does not allow encoded words inside
    // a quoted string.
    void addresses_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("header");
        QTest::newRow("no name") << std::optional<QString>() << "a@b.c";
        QTest::newRow("empty name") << std::optional<QString>(QString()) << "a@b.c";
        QTest::newRow("plain name") << std::optional<QString>("Ann Lee") << "Ann Lee <a@b.c>";
        QTest::newRow("comma") << std::optional<QString>("Lee, Ann") << "\"Lee, Ann\" <a@b.c>";
        QTest::newRow("full stop") << std::optional<QString>("A. Lee") << "\"A. Lee\" <a@b.c>";
        QTest::newRow("backslash and quote") << std::optional<QString>("A\\B \"C\"")
                                             << "\"A\\\\B \\\"C\\\"\" <a@b.c>";
        QTest::newRow("non-ASCII") << std::optional<QString>("Zoë") << "=?UTF-8?B?Wm/Dqw==?= <a@b.c>";
    }
    void addresses()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, header);
        QCOMPARE(formatAddressHeader(name, QStringLiteral("a@b.c")), header);
    }

    void quotedPrintable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("equals sign") << "a=b" << "a=3Db";
        QTest::newRow("trailing space and tab") << "a \nb\t" << "a=20\r\nb=09";
        QTest::newRow("inner space kept") << "a b" << "a b";
        // A line holds 76 characters including the = of the soft break, so 75 letters fit before
        // it and 25 remain.
        QTest::newRow("100 x") << QString(100, 'x') << QString(75, 'x') + "=\r\n" + QString(25, 'x');
        QTest::newRow("final LF gives an empty last line") << "x\n" << "x\r\n";
        QTest::newRow("CRLF like LF") << "a\r\nb\r\n" << "a\r\nb\r\n";
        QTest::newRow("lone CR is a line end") << "a\rb" << "a\r\nb";
        QTest::newRow("non-ASCII") << "é" << "=C3=A9";
        // 74 letters leave room for one more byte, not for a three-character token.
        QTest::newRow("token never split") << QString(74, 'x') + "é"
                                           << QString(74, 'x') + "=\r\n=C3=A9";
        // The space is character 75 and the = follows as 76, so the line does not end in white
        // space and no =20 is needed.
        QTest::newRow("space before soft break stays literal") << QString(74, 'x') + " yz"
                                                              << QString(74, 'x') + " =\r\nyz";
        QTest::newRow("empty lines kept") << "\n\n" << "\r\n\r\n";
    }
    void quotedPrintable()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(quotedPrintableEncode(text), encoded);
    }

    void quotedPrintableLineLength()
    {
        QString text;
        // The index i * 7 % 8 runs 0, 7, 6, 5 and so on, taking each of the eight pieces once per
        // round, so 400 steps make 50 rounds.
        for (int i = 0; i < 400; ++i)
            text += QStringList{"word", "é", "=", " ", "\t", "€uro", "\n", "x"}[i * 7 % 8];
        for (const QString &line : quotedPrintableEncode(text).split(QStringLiteral("\r\n")))
            QVERIFY2(line.size() <= 76, qPrintable(line));
    }

    // A "-- " marker gives the start of its own line, while a reply quote, forward or footer gives
    // the end of the text before the blank line above it. So a signature line after "Hi" yields 3,
    // but a footer after "Hi" and a blank line yields 2.
    void insertionIndex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::newRow("no marker: the end") << "Hello\nthere" << 11;
        QTest::newRow("starts with a signature") << "-- \nAnn" << 0;
        QTest::newRow("text signature") << "Hi\n-- \nAnn" << 3;
        QTest::newRow("reply quote") << "Thanks!\n\nOn Mon, Bob wrote:\n> hi" << 7;
        // "Hi", two line feeds and the 18 characters of the first sentence make 22, just before
        // the blank line above the real quote.
        QTest::newRow("On line not ending in wrote: is passed over")
            << "Hi\n\nOn Monday we meet.\n\nOn Tue, Bob wrote:\n> x" << 22;
        QTest::newRow("quote line at the end of the text") << "Hi\n\nOn Tue, Bob wrote:" << 2;
        QTest::newRow("forward") << "FYI\n\n---------- Forwarded message ---------\nFrom: x" << 3;
        QTest::newRow("footer") << "Hi\n\n--\nSent with Solvane" << 2;
        // The footer is found at 1 and the signature marker at 11; the smaller index is used.
        QTest::newRow("earliest wins") << "A\n\n--\nfoot\n-- \nsig" << 1;
        QTest::newRow("case-sensitive") << "Hi\n\non x wrote:\n" << 16;
    }
    void insertionIndex()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QCOMPARE(signatureInsertionIndex(text), qsizetype(index));
    }

    void html()
    {
        // The image takes the place of the blank line before the quote, so no <br> is left around
        // it, whereas a line break inside the quote becomes one. Sizes are cut to whole numbers
        // (140.9 gives 140), and both the text and the alt value are escaped.
        const QString reply = signatureHTML(QStringLiteral("Thanks <3 & \"more\"\r\n\r\nOn Mon, Bob wrote:\r\n> hi"),
                                            QStringLiteral("sig@solvane"), 140.9, 31.2,
                                            QStringLiteral("Ann \"A\" <ann>"));
        QCOMPARE(reply, QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><div style=\"font-family:"
            "-apple-system,Helvetica,Arial,sans-serif;font-size:14px;line-height:1.5;color:#1d1d1f\">"
            "Thanks &lt;3 &amp; &quot;more&quot;"
            "<img src=\"cid:sig@solvane\" width=\"140\" height=\"31\" alt=\"Ann &quot;A&quot; &lt;ann&gt;\" "
            "style=\"display:block;border:0;margin:14px 0 12px\">"
            "On Mon, Bob wrote:<br>\n&gt; hi</div></body></html>"));
        // With no text after the image, the trailing line feeds vanish and the bottom margin is 0
        // instead of 12px. A width that is not a number becomes 0.
        const QString alone = signatureHTML(QStringLiteral("Bye\n\n"), QStringLiteral("c"),
                                            std::numeric_limits<double>::quiet_NaN(), 20, QString());
        QVERIFY(alone.contains(QStringLiteral("Bye<img src=\"cid:c\" width=\"0\" height=\"20\" alt=\"\" "
                                              "style=\"display:block;border:0;margin:14px 0 0px\"></div>")));
    }

    void longHeadersAreFolded_data()
    {
        QTest::addColumn<OutgoingMessage>("message");
        OutgoingMessage subject = sample();
        for (int i = 0; i < 300; ++i)
            subject.subject += QStringLiteral("word%1 ").arg(i);
        QTest::newRow("long ASCII subject") << subject;
        OutgoingMessage recipients = sample();
        for (int i = 0; i < 80; ++i)
            recipients.to << address(QStringLiteral("person%1@example.org").arg(i), QStringLiteral("Person %1").arg(i));
        recipients.cc = recipients.to;
        QTest::newRow("long To and Cc") << recipients;
        OutgoingMessage thread = sample();
        for (int i = 0; i < 60; ++i)
            thread.references << QStringLiteral("%1.thread@mx.example.org").arg(i);
        QTest::newRow("long References") << thread;
        OutgoingMessage token = sample();
        // Without a space there is no place to fold, so these 1500 letters can only keep to the
        // line limit in encoded form.
        token.subject = QString(1500, QLatin1Char('z'));
        QTest::newRow("ASCII subject without white space") << token;
        OutgoingMessage name = sample();
        name.from.name = QString(1200, QLatin1Char('N')) + QStringLiteral(" Lee");
        QTest::newRow("long display name") << name;
    }
    void longHeadersAreFolded()
    {
        QFETCH(OutgoingMessage, message);
        const QByteArray data = buildMessageData(message, QDateTime::currentDateTime()).data;
        // 998 is the most RFC 5322 allows in a line without its CRLF. It is counted in UTF-8
        // bytes, not in characters.
        for (const QString &line : headerLines(data))
            QVERIFY2(line.toUtf8().size() <= 998, qPrintable(line.left(80)));
        // Unfolding gives back the same header text.
        const QStringList unfolded = unfoldedHeaders(data);
        // Gives the first header of that name without its ": ", or an empty string when there is
        // none, so rows without references count no < below.
        const auto header = [&](const QString &name) {
            for (const QString &line : unfolded)
                if (line.startsWith(name + ": "))
                    return line.mid(name.size() + 2);
            return QString();
        };
        // Either form is accepted: a subject folded at its own spaces must unfold to the exact
        // text, and an encoded one must decode to it.
        if (!header("Subject").startsWith("=?"))
            QCOMPARE(header("Subject"), message.subject);
        else
            QCOMPARE(decodeWords(header("Subject")), message.subject);
        // Each reference has one < and each recipient one @, since the display names contain none,
        // so the counts show that folding lost no entry.
        QCOMPARE(header("References").count(u'<'), message.references.size());
        QCOMPARE(header("To").count(u'@'), message.to.size());
        const QString from = header("From");
        QVERIFY(from.startsWith(message.from.name->left(20))
                || decodeWords(from) == *message.from.name);
    }

    // "Subject: " and 900 letters make 909 bytes, which is under the limit, so neither a fold nor
    // an encoded word may appear.
    void shortHeadersStayOnOneLine()
    {
        OutgoingMessage m = sample();
        m.subject = QString(900, QLatin1Char('s'));
        const QStringList lines = headerLines(buildMessageData(m, QDateTime::currentDateTime()).data);
        QVERIFY(lines.contains(QStringLiteral("Subject: ") + m.subject));
    }

    void signedForm()
    {
        OutgoingMessage m = sample();
        m.body = QStringLiteral("Thanks!\n\nOn Mon, Bob wrote:\n> hi");
        QByteArray png(300, '\0');
        // The bytes are no real picture; 300 of them make 400 base64 characters, enough for five
        // full lines of 76 and a short one.
        for (int i = 0; i < png.size(); ++i)
            png[i] = char(i * 7);
        m.handSignature = HandSignature{png, 120, 30};
        m.handSignatureName = QStringLiteral("Ann Example");
        const QByteArray data = buildMessageData(m, QDateTime::currentDateTime()).data;
        const QString text = QString::fromUtf8(data);

        static const QRegularExpression alt(QStringLiteral("boundary=\"(alt-[0-9a-f]{16})\""));
        const QString a = alt.match(text).captured(1);
        QVERIFY(!a.isEmpty());
        // What follows "alt-" is one token shared by both boundaries, the Content-ID and the cid
        // reference, which is how the HTML finds its image.
        const QString token = a.mid(4);
        QVERIFY(text.contains(QStringLiteral("boundary=\"rel-") + token + "\""));
        QVERIFY(text.contains(QStringLiteral("Content-ID: <signature-") + token + "@solvane>"));
        // A soft break may fall in the middle of the cid, so the search runs on decoded text.
        QVERIFY(decodeQuotedPrintable(text).contains(QStringLiteral("cid:signature-") + token + "@solvane"));
        // The related part sits inside the alternative one, so its boundary closes first.
        QVERIFY(text.endsWith("\r\n--rel-" + token + "--\r\n--" + a + "--\r\n"));
        // The plain alternative is the body only.
        QVERIFY(text.contains("Content-Transfer-Encoding: quoted-printable\r\n\r\nThanks!\r\n\r\nOn Mon, Bob wrote:\r\n> hi\r\n--" + a));
        // base64 lines of 76 characters.
        const QString b64 = QString::fromLatin1(png.toBase64());
        QVERIFY(text.contains(b64.left(76) + "\r\n" + b64.mid(76, 76) + "\r\n"));
        // Header lines: the shared ones, then the multipart type and the mailer.
        const QStringList lines = headerLines(data);
        QCOMPARE(lines.mid(lines.size() - 3),
                 (QStringList{"MIME-Version: 1.0", "Content-Type: multipart/alternative; boundary=\"" + a + "\"",
                              "X-Mailer: Solvane"}));
        // A new message gets a new token.
        QVERIFY(!buildMessageData(m, QDateTime::currentDateTime()).data.contains(a.toLatin1()));
    }

    // A mail parser other than our own reads what we wrote the way we meant it.
    void pythonReadsIt()
    {
        const QString script = qEnvironmentVariable("SOLVANE_SOURCE_DIR") + "/tests/mail/check_message.py";
        QVERIFY2(QFile::exists(script), "run through ctest (SOLVANE_SOURCE_DIR)");
        const auto signature = HandSignature::fromStrokes(
            {{QPointF(0, 0), QPointF(40, 20), QPointF(80, 0)}}, HandSignature::Ink::blue, 2.6);
        QVERIFY(signature);

        OutgoingMessage m;
        m.from = address("zoe@example.org", QStringLiteral("Zoë Ångström"));
        m.to = {address("bob@example.org", QStringLiteral("Lee, Bob")), address("c@example.org")};
        for (int i = 0; i < 60; ++i)
            m.cc << address(QStringLiteral("cc%1@example.org").arg(i), QStringLiteral("Copy %1").arg(i));
        m.subject = QStringLiteral("Grüße aus Köln — ") + QString(40, QChar(0x00E9)) + " 🎉 end";
        // The body gathers what the encoding has to preserve: an =, a line starting with a dot, a
        // trailing space, a line over 76 characters and non-ASCII text. The quote at the end puts
        // the signature image in the middle.
        m.body = QStringLiteral("Line one = two\n.dot line\ntrailing space \n") + QString(200, 'y')
                 + QStringLiteral("\nÜnïcödé €\n\nOn Mon, Bob wrote:\n> hi");
        m.references = {QStringLiteral("a@b"), QStringLiteral("c@d")};
        m.handSignature = signature;
        m.handSignatureName = QStringLiteral("Zoë");

        QTemporaryDir dir;
        const QString file = dir.filePath("m.eml");
        {
            // The enclosing block closes the file, so all bytes are written out before Python
            // opens it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(buildMessageData(m, QDateTime::currentDateTime()).data);
        }
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {script, file});
        QVERIFY(python.waitForFinished(30000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonObject seen = QJsonDocument::fromJson(python.readAllStandardOutput()).object();

        QCOMPARE(seen["defects"].toArray(), QJsonArray());
        QVERIFY(seen["longest_line"].toInt() <= 998);
        QCOMPARE(seen["bare_lf"].toInt(), 0);
        QMap<QString, QString> headers;
        for (const auto &pair : seen["headers"].toArray())
            headers[pair.toArray()[0].toString()] = pair.toArray()[1].toString();
        QCOMPARE(headers["Subject"], m.subject);
        QCOMPARE(headers["From"], QStringLiteral("Zoë Ångström <zoe@example.org>"));
        QVERIFY(headers["To"].startsWith(QStringLiteral("\"Lee, Bob\" <bob@example.org>, c@example.org")));
        QCOMPARE(headers["Cc"].count(u'@'), 60);
        QCOMPARE(headers["References"], QStringLiteral("<a@b> <c@d>"));

        const QJsonArray parts = seen["parts"].toArray();
        QStringList types;
        // Each container comes before its children, so indexes 1, 3 and 4 below are the plain
        // text, the HTML and the image.
        for (const auto &p : parts) {
            types << p.toObject()["type"].toString();
            QCOMPARE(p.toObject()["defects"].toArray(), QJsonArray());
        }
        QCOMPARE(types, (QStringList{"multipart/alternative", "text/plain", "multipart/related",
                                     "text/html", "image/png"}));
        QString expectedPlain = m.body;
        QCOMPARE(parts[1].toObject()["text"].toString().replace("\r\n", "\n"), expectedPlain);
        const QString html = parts[3].toObject()["text"].toString();
        QVERIFY(html.contains(QStringLiteral("Ünïcödé €<img src=\"cid:")));
        QVERIFY(html.contains(QStringLiteral("alt=\"Zoë\"")));
        const QJsonObject image = parts[4].toObject();
        // Comparing hashes shows that the PNG came through base64 unchanged without sending its
        // bytes through JSON.
        QCOMPARE(image["sha256"].toString(),
                 QString::fromLatin1(QCryptographicHash::hash(signature->png, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(image["disposition"].toString(), QStringLiteral("inline"));
        QCOMPARE(image["filename"].toString(), QStringLiteral("signature.png"));
        // mid(1).chopped(1) takes the angle brackets off the Content-ID, as a cid reference is
        // written without them.
        QVERIFY(html.contains("cid:" + image["content_id"].toString().mid(1).chopped(1)));
    }
};

QTEST_MAIN(tst_MessageWriter)
#include "tst_MessageWriter.moc"
