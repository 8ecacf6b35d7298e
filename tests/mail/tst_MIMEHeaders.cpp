/*
 * Checks the mail decoding functions from raw bytes to text: splitting an entity, parsing headers
 * and parameters, undoing charsets and transfer encodings, and reading and writing dates. Each
 * slot ending in _data fills a table, and Qt Test then runs the slot of the same name once per
 * row, which pulls its columns in with QFETCH. A column's name and type must therefore match in
 * both slots. Expected values are written out by hand, except in transferredText, which compares
 * the sliced decoder with the two-step path. The last slot sets the process time zone, which the
 * expected outgoing date depends on.
 */
#include "mail/MIMEDecoding.h"
#include "mail/MIMEHeaders.h"
#include "mail/MailDate.h"

#include <QTest>
#include <QTimeZone>

using namespace solvane;

using Params = QHash<QString, QString>;

class TestMIMEHeaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QByteArray>("entity");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("crlf") << QByteArray("A: 1\r\nB: 2\r\n\r\nbody\r\n") << QByteArray("A: 1\r\nB: 2")
                              << QByteArray("body\r\n");
        QTest::newRow("bare lf") << QByteArray("A: 1\n\nbody\n\nmore") << QByteArray("A: 1") << QByteArray("body\n\nmore");
        // Without an empty line the whole entity counts as header and the body is empty.
        QTest::newRow("no empty line") << QByteArray("A: 1\r\nB: 2") << QByteArray("A: 1\r\nB: 2") << QByteArray();
        // The first empty line wins, whatever its style: LF LF sits at offset 4 and CR LF CR LF at
        // offset 7, so the cut is at 4 and the later pair stays in the body.
        QTest::newRow("lf lf before crlf crlf") << QByteArray("A: 1\n\nx\r\n\r\ny") << QByteArray("A: 1")
                                                << QByteArray("x\r\n\r\ny");
        // The mirror case: a search that tried LF LF over the whole entity first would cut after
        // "x" instead of after "A: 1".
        QTest::newRow("crlf crlf first") << QByteArray("A: 1\r\n\r\nx\n\ny") << QByteArray("A: 1")
                                         << QByteArray("x\n\ny");
    }
    void split()
    {
        QFETCH(QByteArray, entity);
        const auto [header, body] = splitHeaderAndBody(entity);
        // QTEST compares with the column's own type, so both parts are turned into a QByteArray
        // first.
        QTEST(header.toByteArray(), "header");
        QTEST(body.toByteArray(), "body");
    }

    void headers()
    {
        // Each line tests one rule. The tab-folded line joins Subject with a single space and
        // loses its trailing spaces. The line without a colon is dropped together with its
        // continuation, which must not end up in Subject. A lone CR doesn't end a line, and the
        // 0xE9 byte isn't valid UTF-8, so it reads as U+FFFD.
        const QByteArray block = "Received: one\r\n"
                                 "Subject: Hello\r\n"
                                 "\tworld  \r\n"
                                 "garbage without colon\r\n"
                                 "  continued garbage\r\n"
                                 "Received:   two\r\n"
                                 "CoNtEnT-TyPe : text/plain\n"
                                 "X-Bad: caf\xe9\r\n"
                                 "X-Cr: a\rb";
        const HeaderList list = parseHeaders(block);
        // Names come out in lower case, while order and repeated names are kept, so "received"
        // appears twice.
        const HeaderList expected{{"received", "one"},
                                  {"subject", "Hello world"},
                                  {"received", "two"},
                                  {"content-type", "text/plain"},
                                  {"x-bad", QString("caf") + QChar(0xFFFD)},
                                  {"x-cr", "a\rb"}};
        QCOMPARE(list, expected);
        // With a repeated name the first value in the block is the one returned.
        QCOMPARE(headerValue(u"received", list), QString("one"));
        QCOMPARE(headerValue(u"content-type", list), QString("text/plain"));
        QCOMPARE(headerValue(u"missing", list), std::nullopt);
        // A continuation line with no header before it has nothing to join and is dropped, leaving
        // only "A: 1".
        QVERIFY(parseHeaders("\tleading continuation\r\nA: 1").size() == 1);
    }

    void messageIDs_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("three") << "<a@x> <b@y>\r\n <c@z>" << QStringList{"a@x", "b@y", "c@z"};
        QTest::newRow("unbracketed ignored") << "plain@x <b@y>" << QStringList{"b@y"};
        // An empty pair of brackets still yields an entry, so callers can meet an empty ID in the
        // list.
        QTest::newRow("empty brackets") << "<> <a>" << QStringList{"", "a"};
        QTest::newRow("unclosed") << "<a> <b" << QStringList{"a"};
    }
    void messageIDs()
    {
        QFETCH(QString, value);
        QTEST(headerMessageIDs(u"references", HeaderList{{"references", value}}), "ids");
        // A missing header gives an empty list, just as a header without IDs would.
        QCOMPARE(headerMessageIDs(u"references", {}), QStringList());
    }

    void parameters_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Params>("params");
        // The main value is lowered to "text/plain", but a parameter's value keeps its case, as
        // "UTF-8" shows.
        QTest::newRow("content type") << R"(Text/Plain; charset="UTF-8"; format=flowed)" << "text/plain"
                                      << Params{{"charset", "UTF-8"}, {"format", "flowed"}};
        QTest::newRow("quoted semicolon") << R"(attachment; filename="a;b.txt")" << "attachment"
                                          << Params{{"filename", "a;b.txt"}};
        // Pieces are joined by their number, not by their place in the header. Piece 0 brings the
        // charset and "z%C3%B3", piece 1 adds "%C5%82.txt", and the bytes z C3 B3 C5 82 then read
        // as "zół".
        QTest::newRow("rfc2231 reversed pieces")
            << "attachment; filename*1*=%C5%82.txt; filename*0*=utf-8'pl'z%C3%B3"
            << "attachment" << Params{{"filename", "zół.txt"}};
        QTest::newRow("rfc2231 latin2") << "attachment; filename*=iso-8859-2''%B3%F3d%BC.txt"
                                        << "attachment" << Params{{"filename", "łódź.txt"}};
        // With nothing before the first quote mark the bytes are still read as UTF-8: E2 82 AC is
        // the euro sign.
        QTest::newRow("rfc2231 no charset") << "attachment; filename*=''%E2%82%AC.txt"
                                            << "attachment" << Params{{"filename", "€.txt"}};
        // Numbered pieces without a trailing star carry no charset and are joined as they stand;
        // the space inside the quotes survives.
        QTest::newRow("rfc2231 plain pieces") << "a; name*0=\"long \"; name*1=name" << "a"
                                              << Params{{"name", "long name"}};
        // The starred form wins over the plain one when a header has both.
        QTest::newRow("rfc2231 replaces plain") << "a; name=old; name*=utf-8''new" << "a"
                                                << Params{{"name", "new"}};
        QTest::newRow("encoded word") << R"(image/png; name="=?UTF-8?Q?caf=C3=A9.png?=")" << "image/png"
                                      << Params{{"name", "café.png"}};
        // An item without "=" and a name made only of stars are skipped, and parsing goes on to
        // "b=1".
        QTest::newRow("no equals, stars only") << "a; flag; ***=x; b=1" << "a" << Params{{"b", "1"}};
        // Parameter names ignore case, so "B" replaces the value stored for "b".
        QTest::newRow("later wins") << "a; b=1; B=2" << "a" << Params{{"b", "2"}};
    }
    void parameters()
    {
        QFETCH(QString, header);
        const HeaderParameters parsed = parseHeaderParameters(header);
        QTEST(parsed.value, "value");
        QTEST(parsed.parameters, "params");
        QCOMPARE(parseHeaderParameters(std::nullopt).value, QString());
    }

    void decodeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("text");
        QTest::newRow("latin2") << QByteArray("\xb3\xf3\x64\xbc") << "ISO-8859-2" << "łódź";
        // The charset name is trimmed and cut at the star before it is looked up, leaving
        // "iso-8859-2".
        QTest::newRow("language suffix") << QByteArray("\xb3") << " iso-8859-2*pl " << "ł";
        QTest::newRow("koi8-r") << QByteArray("\xf0\xd2\xc9") << "koi8-r" << "При";
        QTest::newRow("shift_jis") << QByteArray("\x93\xfa\x96\x7b") << "Shift_JIS" << "日本";
        // For an unknown name UTF-8 is tried first; the next row holds bytes that aren't valid
        // UTF-8 and so end up as Windows-1250.
        QTest::newRow("unknown name, utf-8 bytes") << QByteArray("za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87")
                                                   << "x-unknown" << "zażółć";
        QTest::newRow("unknown name, cp1250 bytes") << QByteArray("\xb9\x9c") << "x-unknown" << "ąś";
        // 0x9C can only continue a UTF-8 sequence, never start one, so the named charset fails and
        // Windows-1250 gives "ś".
        QTest::newRow("bad utf-8 falls to cp1250") << QByteArray("\x9c") << "utf-8" << "ś";
        QTest::newRow("ascii with 8-bit bytes") << QByteArray("caf\xc3\xa9") << "us-ascii" << "café";
        // Windows-1250 takes every byte (its gaps read as C1 controls), so it is the last
        // resort in practice.
        QTest::newRow("cp1250 takes its gaps") << QByteArray("\x81\x8a\xe9") << ""
                                               << QString(QChar(0x81)) + QChar(0x160) + QChar(0xe9);
        // A sequence cut off at the end is invalid UTF-8, not silently dropped.
        QTest::newRow("cut-off utf-8") << QByteArray("abc\xc5") << "utf-8" << "abc\u0139";
        QTest::newRow("windows-1252") << QByteArray("\x80 caf\xe9 \x9c") << "Windows-1252" << "€ café œ";
        // These two bytes tell the charset from ISO 8859-1, where they would be a currency sign
        // and a one-half sign.
        QTest::newRow("iso-8859-15") << QByteArray("\xa4\xbd") << "iso-8859-15" << "€œ";
        QTest::newRow("windows-1252 takes its gaps") << QByteArray("\xe9\x81") << "windows-1252"
                                                     << QString(QChar(0xe9)) + QChar(0x81);
        // A byte the named charset has no character for: the fallbacks decide (here
        // Windows-1250), as for any other text the charset rejects.
        QTest::newRow("iso-8859-3 gap") << QByteArray("\xa5") << "iso-8859-3" << "Ą";
    }
    void decodeText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, charset);
        // The namespace is spelled out because, inside the class, the plain name finds this slot
        // and hides the function under test.
        QTEST(solvane::decodeText(bytes, charset), "text");
    }

    // Large bodies are decoded in slices straight into text; the result must be the one of
    // decoding the whole body first, wherever a slice ends (inside a group of four, inside
    // a multi-byte character, at a soft break) and whatever falls back.
    void transferredText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("charset");
        // One copy is 32 bytes of UTF-8 with characters of one, two and four bytes, so the whole
        // is 96,000 bytes.
        const QByteArray polish = QString("zażółć gęślą jaźń 😀 ").repeated(3000).toUtf8();
        QByteArray wrapped;
        const QByteArray b64 = polish.toBase64();
        for (qsizetype i = 0; i < b64.size(); i += 76)
            wrapped += b64.mid(i, 76) + "\r\n";
        QByteArray qp;
        for (const char c : polish) {
            // Bytes from 0x80 up and "=" always give two hex digits, so the number needs no
            // padding. The size tested below includes the breaks already added, and an escape can
            // step over a multiple of 75, so line lengths vary. A break can also fall between the
            // bytes of one character.
            qp += (uchar(c) >= 0x80 || c == '=') ? "=" + QByteArray::number(uchar(c), 16).toUpper() : QByteArray(1, c);
            if (qp.size() % 75 == 0)
                qp += "=\r\n";
        }
        QTest::newRow("base64 utf-8") << wrapped << "base64" << "utf-8";
        QTest::newRow("base64, no charset") << wrapped << "base64" << "";
        QTest::newRow("quoted-printable utf-8") << qp << "quoted-printable" << "UTF-8";
        QTest::newRow("base64 latin1") << wrapped << "base64" << "iso-8859-1";
        QTest::newRow("base64 koi8-r") << wrapped << "base64" << "koi8-r";
        QTest::newRow("cut-off last character") << (polish.left(polish.size() - 1)).toBase64() << "base64" << "utf-8";
        // 0xFF never occurs in UTF-8, so the first 96,000 bytes decode well and must then be given
        // up: the fallback applies to the whole body, not just to the rest.
        QTest::newRow("invalid utf-8 midway") << (polish + "\xff" + polish).toBase64() << "base64" << "utf-8";
        // The base64 text is made of complete groups of four, so one more character is left alone
        // with 6 bits, too few for a byte. The body is then taken as it came, line breaks
        // included.
        QTest::newRow("not base64") << wrapped + "A" << "base64" << "utf-8";
        // Escapes, soft breaks (CR LF and bare LF) and lone "=" of every length, so that each
        // kind meets a slice's end at each offset.
        const QByteArray escapes = QByteArray("ab=3D=\r\nc==41=\nd=C3=A9 =F0=9F=98=80 x=\r\n=\n").repeated(2000);
        QTest::newRow("quoted-printable, escapes at every cut") << escapes << "quoted-printable" << "utf-8";
        QTest::newRow("quoted-printable latin1, escapes at every cut") << escapes << "quoted-printable" << "iso-8859-1";
        // replace() changes qp itself. The row added earlier holds its own copy and keeps its CR
        // LF breaks, so this row has to come after it.
        QTest::newRow("quoted-printable, every line soft-broken") << qp.replace("\r\n", "\n") << "quoted-printable" << "utf-8";
        QTest::newRow("8bit utf-8") << polish << "8bit" << "utf-8";
        QTest::newRow("8bit, no charset") << polish << "" << "";
        QTest::newRow("8bit utf-8 with a byte order mark") << "\xef\xbb\xbf" + polish << "8bit" << "utf-8";
        // The bad bytes come at the very end, after the rest has already passed as UTF-8.
        QTest::newRow("8bit, not utf-8 after all") << polish + "\xe9t\xe9" << "8bit" << "utf-8";
        QTest::newRow("8bit latin1") << polish << "8bit" << "latin1";
        QByteArray legacy;
        // Runs through the 224 values 0x20 to 0xFF again and again, so each of those bytes occurs,
        // including ones a charset has no character for.
        for (int i = 0; i < 40000; ++i)
            legacy += char(0x20 + i % 224);
        QTest::newRow("base64 windows-1252") << legacy.toBase64() << "base64" << "windows-1252";
        QTest::newRow("base64 iso-8859-2") << legacy.toBase64() << "base64" << "ISO-8859-2";
        QTest::newRow("quoted-printable koi8-r") << escapes << "quoted-printable" << "koi8-r";
        QTest::newRow("8bit windows-1251") << legacy << "8bit" << "windows-1251";
        // ISO 8859-3 has no character for some of the bytes: the whole body falls back.
        QTest::newRow("base64 iso-8859-3, bytes it lacks") << legacy.toBase64() << "base64" << "iso-8859-3";
    }
    void transferredText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, encoding);
        QFETCH(QString, charset);
        // The tables write a missing charset as an empty string; here it becomes nullopt, which is
        // what the functions take for "not given".
        const std::optional<QString> name = charset.isEmpty() ? std::nullopt : std::optional<QString>(charset);
        // The reference is the plain path: undo the transfer encoding of the whole body, then
        // decode the bytes. This slot checks only that both paths agree; the exact results are
        // pinned down by the other slots.
        const QString whole = solvane::decodeText(decodeTransferEncoding(body, encoding), name);
        QCOMPARE(decodeTransferredText(body, encoding, name), whole);
    }

    void encodedWords_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("plain") << "Hello" << "Hello";
        // White space between two encoded words only separates them and is dropped, a folded line
        // break included. Next to plain text, as in the two rows after the fold, it is kept.
        QTest::newRow("adjacent, space") << "=?utf-8?q?a?= =?utf-8?q?b?=" << "ab";
        QTest::newRow("adjacent, fold") << "=?utf-8?q?a?=\r\n\t=?utf-8?q?b?=" << "ab";
        QTest::newRow("then plain word") << "=?utf-8?q?a?= b" << "a b";
        QTest::newRow("text before kept") << "Re:  =?utf-8?q?a?=" << "Re:  a";
        // In Q encoding an underscore means a space, so a real underscore has to come as =5F.
        QTest::newRow("underscore and 5F") << "=?UTF-8?Q?a_b=5Fc?=" << "a b_c";
        QTest::newRow("base64 latin1") << "=?ISO-8859-1?B?Y2Fm6Q==?=" << "café";
        // Five base64 characters leave one over, so the word can't be decoded and stays in the
        // text as written.
        QTest::newRow("bad base64 kept") << "x =?utf-8?B?QUJDR?= y" << "x =?utf-8?B?QUJDR?= y";
        QTest::newRow("gb2312") << "=?gb2312?B?1tDOxA==?=" << "中文";
        // A NUL is removed, while LF and CR each become a space, so a decoded header stays on one
        // line.
        QTest::newRow("nul and line breaks") << "=?utf-8?q?a=00b=0Ac=0Dd?=" << "ab c d";
    }
    void encodedWords()
    {
        QFETCH(QString, input);
        QTEST(decodeEncodedWords(input), "output");
    }

    void base64_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("line breaks") << QByteArray("SGVs\r\nbG8g\nd29y bGQ=") << true << QByteArray("Hello world");
        // Padding may be missing: three characters hold 18 bits, enough for the two bytes of "Hi".
        QTest::newRow("no padding") << QByteArray("SGk") << true << QByteArray("Hi");
        // Eight characters fill two groups and the ninth is left alone, which makes the whole
        // input invalid rather than cutting it short.
        QTest::newRow("one too many") << QByteArray("SGVsbG8gd") << false << QByteArray();
        QTest::newRow("empty") << QByteArray("") << true << QByteArray("");
    }
    void base64()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, valid);
        const std::optional<QByteArray> decoded = decodeBase64Body(input);
        QCOMPARE(decoded.has_value(), valid);
        // The comparison above leaves the slot when it fails, so here a valid row surely has a
        // value to dereference.
        if (valid)
            QTEST(*decoded, "output");
        // The transfer decoding keeps a body that is not base64 as it came.
        QCOMPARE(decodeTransferEncoding(input, QString(" Base64 ")), valid ? *decoded : input);
    }

    void quotedPrintable_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        // "=" before LF or CR LF disappears with the break, but the ordinary break after "c "
        // stays, and so does the space before it.
        QTest::newRow("soft breaks") << QByteArray("a=\nb=\r\nc \r\nd") << QByteArray("abc \r\nd");
        QTest::newRow("escapes") << QByteArray("=3D=c3=A9") << QByteArray("=\xc3\xa9");
        QTest::newRow("not hex kept") << QByteArray("=G1=4") << QByteArray("=G1=4");
        // "=" before a lone CR is no soft break, so both characters are kept.
        QTest::newRow("lone cr") << QByteArray("a=\rb") << QByteArray("a=\rb");
        QTest::newRow("space before soft break") << QByteArray("a  =\nb") << QByteArray("a  b");
    }
    void quotedPrintable()
    {
        QFETCH(QByteArray, input);
        QTEST(decodeQuotedPrintable(input), "output");
        QTEST(decodeTransferEncoding(input, QString("Quoted-Printable")), "output");
        // An encoding that needs no decoding, or none at all, hands the body back unchanged.
        QCOMPARE(decodeTransferEncoding(input, QString("8bit")), input);
        QCOMPARE(decodeTransferEncoding(input, std::nullopt), input);
    }

    void percent()
    {
        // A percent sign without two hex digits after it is kept as text, also at the very end.
        QCOMPARE(percentDecode(u"a%41%4g%"), QByteArray("aA%4g%"));
        QCOMPARE(percentDecode(u"%e2%82%AC"), QByteArray("\xe2\x82\xac"));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("epoch"); // -1: no date
        const qint64 t = 1738573200; // 2025-02-03 09:00:00 UTC
        QTest::newRow("full") << "Mon, 3 Feb 2025 10:00:00 +0100" << t;
        QTest::newRow("two-digit day") << "Mon, 03 Feb 2025 10:00:00 +0100" << t;
        QTest::newRow("comment and spaces") << "  Mon,  3 Feb 2025\t10:00:00 +0100 (CET) " << t;
        QTest::newRow("no weekday") << "3 Feb 2025 10:00:00 +0100" << t;
        QTest::newRow("no seconds") << "Mon, 3 Feb 2025 10:00 +0100" << t;
        QTest::newRow("no weekday, no seconds") << "3 Feb 2025 10:00 +0100" << t;
        QTest::newRow("two-digit year") << "Mon, 3 Feb 25 10:00:00 +0100" << t;
        // EST is five hours behind UTC, so 04:00 is the same moment as 09:00 UTC.
        QTest::newRow("zone abbreviation") << "Mon, 3 Feb 2025 04:00:00 EST" << t;
        QTest::newRow("GMT") << "3 Feb 2025 09:00:00 GMT" << t;
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("garbage") << "yesterday" << qint64(-1);
        QTest::newRow("hour 25") << "Mon, 3 Feb 2025 25:00:00 +0100" << qint64(-1);
        // Text after the zone makes the date invalid, unlike the comment in brackets accepted
        // above.
        QTest::newRow("trailing text") << "Mon, 3 Feb 2025 10:00:00 +0100 junk" << qint64(-1);
        QTest::newRow("five-digit year") << "Tue, 4 Mar 20250 09:15:00 +0100" << qint64(-1);
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(qint64, epoch);
        const std::optional<QDateTime> date = parseMailDate(text);
        // A negative epoch in the table means that no date is expected, so a row can't ask for a
        // moment before 1970.
        QCOMPARE(date.has_value(), epoch >= 0);
        if (date)
            QCOMPARE(date->toSecsSinceEpoch(), epoch);
    }

    void fixedFormats()
    {
        // QDateTime compares moments, so this UTC value equals 10:00 at +0100.
        const std::optional<QDateTime> expected = QDateTime::fromSecsSinceEpoch(1738573200, Qt::UTC);
        QCOMPARE(imapDateFormatter().parse(u"03-Feb-2025 10:00:00 +0100"), expected);
        // INTERNALDATE pads a one-digit day with a space, which the reader trims away.
        QCOMPARE(imapDateFormatter().parse(u"3-Feb-2025 10:00:00 +0100"), expected);
        // The zone is required: without it the text names no certain moment and is refused.
        QCOMPARE(imapDateFormatter().parse(u"3-Feb-2025 10:00:00"), std::nullopt);
        QCOMPARE(imapDateFormatter().parse(u"3-Feb-2025"), std::nullopt);
        // Has to come before the formatting below: Warsaw is at +0100 in February, so 09:00 UTC is
        // written as 10:00. The variable stays set for the rest of the process, so a slot added
        // after this one would run with it.
        qputenv("TZ", "Europe/Warsaw");
        const QDateTime when = QDateTime::fromSecsSinceEpoch(1738573200, Qt::UTC);
        QCOMPARE(outgoingDateFormatter().format(when), QString("Mon, 03 Feb 2025 10:00:00 +0100"));
        // Written dates read back through the header forms.
        QCOMPARE(parseMailDate(outgoingDateFormatter().format(when)), when);
    }
};

QTEST_APPLESS_MAIN(TestMIMEHeaders)
#include "tst_MIMEHeaders.moc"
