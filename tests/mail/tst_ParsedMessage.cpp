/*
 * Feeds hand-built raw messages to ParsedMessage and checks the HTML, text and attachments it
 * takes from them. The helpers part() and multipart() assemble entities that can be nested in one
 * another, and names() reduces attachments to strings that a table can hold. After the ordinary
 * cases come the limits: how much image data is inlined, how much memory a large body takes, how
 * deep nesting is followed and how many parts are read. visibleAttachments and splitMultipart are
 * also tested on their own. No test depends on another having run.
 */
#include "mail/MIMEWalk.h"
#include "mail/ParsedMessage.h"
#include "support/PeakMemory.h"

#include <QStringEncoder>
#include <QTest>

#include <malloc.h>

using namespace solvane;

namespace {

// A multipart entity from its parts, CRLF line ends.
QByteArray multipart(const QByteArray &type, const QList<QByteArray> &parts, const QByteArray &boundary = "b1",
                     const QByteArray &extraHeaders = {})
{
    // The preamble and epilogue are there so that a parser that took them for content would fail.
    // extraHeaders must end in CRLF, because the next CRLF makes the empty line that ends the
    // headers. The result is a complete entity and can itself be passed in as a part.
    QByteArray out = "Content-Type: " + type + "; boundary=\"" + boundary + "\"\r\n" + extraHeaders + "\r\npreamble\r\n";
    for (const QByteArray &part : parts)
        out += "--" + boundary + "\r\n" + part + "\r\n";
    out += "--" + boundary + "--\r\nepilogue\r\n";
    return out;
}

// The headers come without a final CRLF; this adds both that and the empty line. Callers join
// several headers with CRLF themselves.
QByteArray part(const QByteArray &headers, const QByteArray &body)
{
    return headers + "\r\n\r\n" + body;
}

// Writes each attachment as "name|type|inline" or "name|type|shown", so one list comparison covers
// number, order and these three fields.
QStringList names(const QList<ParsedMessage::Attachment> &attachments)
{
    QStringList out;
    for (const auto &a : attachments)
        out << a.filename + u'|' + a.mimeType + u'|' + QString(a.isInline ? "inline" : "shown");
    return out;
}

const QByteArray png = QByteArray::fromBase64("iVBORw0KGgo=");

} // namespace

class TestParsedMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bodies_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("html"); // "-": absent
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("attachments");
        const QByteArray plain = part("Content-Type: text/plain; charset=utf-8", "plain");
        const QByteArray html = part("Content-Type: text/html", "<b>html</b>");
        // Without a Content-Type the body counts as plain text. The next row also shows that bare
        // LF line ends are accepted.
        QTest::newRow("no content type") << QByteArray("Subject: x\r\n\r\nhello") << "-" << "hello" << QStringList();
        QTest::newRow("single html") << QByteArray("Content-Type: text/html\n\n<p>x</p>") << "<p>x</p>" << "-"
                                     << QStringList();
        QTest::newRow("alternative") << multipart("multipart/alternative", {plain, html}) << "<b>html</b>"
                                     << "plain" << QStringList();
        QTest::newRow("two html alternatives, last wins")
            << multipart("multipart/alternative", {html, part("Content-Type: text/html", "second")}) << "second"
            << "-" << QStringList();
        // Text parts are joined with an empty line between them, each decoded with its own
        // charset. The part marked as an attachment stays out of the text although it is
        // text/plain, and the PDF, which has no name, gets a default one.
        QTest::newRow("mixed: two texts, two attachments")
            << multipart("multipart/mixed",
                         {plain, part("Content-Type: application/pdf", "%PDF"),
                          part("Content-Type: text/plain\r\nContent-Disposition: attachment; filename=\"a.txt\"", "t"),
                          part("Content-Type: text/plain; charset=iso-8859-2", "\xb3\xf3\x64\xbc")})
            << "-" << "plain\n\nłódź" << QStringList{"document.pdf|application/pdf|shown", "a.txt|text/plain|shown"};
        QTest::newRow("text with a name is an attachment")
            << multipart("multipart/mixed", {plain, part("Content-Type: text/plain; name=notes.txt", "n")}) << "-"
            << "plain" << QStringList{"notes.txt|text/plain|shown"};
        // A name turns a plain text part into an attachment, as in the row above, but not an HTML
        // part; that takes an attachment disposition, as in the row below.
        QTest::newRow("html with a file name is still body")
            << multipart("multipart/mixed", {part("Content-Type: text/html; name=page.html", "page")}) << "page" << "-"
            << QStringList();
        QTest::newRow("html attachment")
            << multipart("multipart/mixed", {plain, part("Content-Type: text/html\r\nContent-Disposition: attachment", "h")})
            << "-" << "plain" << QStringList{"attachment|text/html|shown"};
        // The enclosed message is read where it stands, so its text falls between that of its
        // neighbours. With an attachment disposition, as in the next row, it is kept unopened.
        QTest::newRow("enclosed message in place")
            << multipart("multipart/mixed",
                         {part("Content-Type: text/plain", "before"),
                          part("Content-Type: message/rfc822", part("Subject: inner", "inner")),
                          part("Content-Type: text/plain", "after")})
            << "-" << "before\n\ninner\n\nafter" << QStringList();
        QTest::newRow("enclosed message as attachment")
            << multipart("multipart/mixed", {plain, part("Content-Type: message/rfc822\r\nContent-Disposition: attachment",
                                                         part("Subject: inner", "inner"))})
            << "-" << "plain" << QStringList{"attachment|message/rfc822|shown"};
        QTest::newRow("calendar") << multipart("multipart/mixed", {plain, part("Content-Type: text/calendar", "BEGIN")})
                                  << "-" << "plain" << QStringList{"invite.ics|text/calendar|shown"};
        QTest::newRow("empty file name gets the default")
            << multipart("multipart/mixed", {part("Content-Type: image/png\r\nContent-Disposition: attachment; filename=\"\"", "x"),
                                             part("Content-Type: application/zip; name=", "z")})
            << "-" << "-" << QStringList{"image.png|image/png|shown", "attachment|application/zip|shown"};
        QTest::newRow("no boundary: kept whole")
            << QByteArray("Content-Type: multipart/mixed\r\n\r\n--x\r\n\r\nhi\r\n--x--") << "-" << "-"
            << QStringList{"attachment|multipart/mixed|shown"};
        // The header still announces b1 while the delimiter lines now say zz, so the split finds
        // no part. Unlike a multipart without a boundary, in the row above, this one is not kept
        // as an attachment.
        QTest::newRow("no usable delimiter: nothing") << multipart("multipart/mixed", {plain}, "b1").replace("--b1", "--zz")
                                                      << "-" << "-" << QStringList();
        QTest::newRow("quoted-printable html")
            << part("Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable", "caf=C3=A9=\r\n!")
            << "café!" << "-" << QStringList();
    }
    void bodies()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, html);
        QFETCH(QString, text);
        const ParsedMessage parsed(message);
        // The "-" of the table stands for std::nullopt, so an absent body is told apart from a
        // present but empty one.
        QCOMPARE(parsed.html, html == u"-" ? std::nullopt : std::optional<QString>(html));
        QCOMPARE(parsed.text, text == u"-" ? std::nullopt : std::optional<QString>(text));
        QTEST(names(parsed.attachments), "attachments");
    }

    // The message has four parts, but the first is body text, so three attachments remain. Content
    // is decoded on the way: the percent-coded UTF-8 %C5%BC in the file name becomes ż, the line
    // break inside the base64 is skipped, and the Content-ID loses its spaces and angle brackets.
    void attachmentData()
    {
        const QByteArray message = multipart(
            "multipart/mixed",
            {part("Content-Type: text/plain", "x"),
             part("Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
                  "Content-Disposition: attachment; filename*=utf-8''%C5%BC.bin",
                  "AAEC\r\n/w=="),
             part("Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64", "QUJDR"),
             part("Content-Type: image/png\r\nContent-ID:  <logo@x> ", "raw")});
        const ParsedMessage first(message);
        const ParsedMessage second(message);
        QCOMPARE(first.attachments.size(), 3);
        QCOMPARE(first.attachments[0].filename, QString("ż.bin"));
        // The length is given because the data starts with a zero byte, at which a plain C string
        // would end.
        QCOMPARE(first.attachments[0].data, QByteArray("\x00\x01\x02\xff", 4));
        QCOMPARE(first.attachments[1].data, QByteArray("QUJDR")); // not base64: kept as it came
        QCOMPARE(first.attachments[2].contentID, QString("logo@x"));
        QVERIFY(first.attachments[2].isInline);
        QCOMPARE(first.attachments[0].contentID, std::nullopt);
        for (qsizetype i = 0; i < 3; ++i) {
            // The same bytes are parsed twice: the IDs are new for each parse and cannot identify
            // an attachment across two parses, while the content is equal.
            QVERIFY(first.attachments[i].id != second.attachments[i].id);
            QCOMPARE(first.attachments[i].data, second.attachments[i].data);
            QCOMPARE(first.attachments[i].filename, second.attachments[i].filename);
        }
    }

    void inlineImages_data()
    {
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<bool>("isInline");
        QTest::newRow("related image") << QByteArray("inline") << true;
        QTest::newRow("no disposition") << QByteArray() << true;
        QTest::newRow("attachment disposition") << QByteArray("attachment") << false;
    }
    // The HTML refers to img1 twice, in both kinds of quotes, and to img10 once. A replacement
    // that took cid:img1 as a mere prefix would damage the img10 reference. The expected HTML is
    // the same for all rows, so an image with an attachment disposition is still shown in the
    // body; it is merely listed as well.
    void inlineImages()
    {
        QFETCH(QByteArray, disposition);
        QFETCH(bool, isInline);
        QByteArray imageHeaders = "Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\nContent-ID: <img1>";
        if (!disposition.isEmpty())
            imageHeaders += "\r\nContent-Disposition: " + disposition;
        const QByteArray message = multipart(
            "multipart/related",
            {part("Content-Type: text/html", "<img src=\"cid:img1\"><img src=\"cid:img10\"><img src='cid:img1'>"),
             part(imageHeaders, png.toBase64()),
             part("Content-Type: image/png\r\nContent-ID: <img10>\r\nContent-Disposition: inline", "ten")});
        const ParsedMessage parsed(message);
        const QString uri = "data:image/png;base64," + QString::fromLatin1(png.toBase64());
        const QString ten = "data:image/png;base64," + QString::fromLatin1(QByteArray("ten").toBase64());
        QVERIFY(parsed.html);
        QCOMPARE(*parsed.html, "<img src=\"" + uri + "\"><img src=\"" + ten + "\"><img src='" + uri + "'>");
        QCOMPARE(parsed.attachments.size(), 2);
        QCOMPARE(parsed.attachments[0].isInline, isInline);
        // Shown: only what the body does not show itself.
        QCOMPARE(visibleAttachments(parsed).size(), isInline ? 0 : 1);
    }

    void visibleByReference_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("shown");
        QTest::newRow("referenced") << "<img src=cid:a@b>" << 1;
        QTest::newRow("longer reference only") << "<img src=cid:a@b.c>" << 2;
        QTest::newRow("unreferenced") << "<p>none</p>" << 2;
    }
    void visibleByReference()
    {
        QFETCH(QString, html);
        ParsedMessage::Attachment inlined{QUuid::createUuid(), "i.png", "image/png", "x", QString("a@b"), true};
        ParsedMessage::Attachment attached{QUuid::createUuid(), "f.png", "image/png", "x", QString("a@b"), false};
        QTEST(int(visibleAttachments(html, {inlined, attached}).size()), "shown");
        QCOMPARE(visibleAttachments(std::nullopt, {inlined, attached}).size(), 2);
    }

    // One image referenced many times: the inlined data stays within a bound of the message
    // size and the references past it are left as they are.
    void inlineBudget()
    {
        // The image is 4,000 characters as base64, so inlining all 2,000 references would give
        // some 8 million. The message is about 34,000 bytes and its HTML 30,000, so the bound
        // below is just under 100,000 characters.
        const QByteArray image = QByteArray(3000, 'x');
        const QByteArray html = QByteArray("<img src=cid:i>").repeated(2000);
        const QByteArray message = multipart(
            "multipart/related", {part("Content-Type: text/html", html),
                                  part("Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\nContent-ID: <i>",
                                       image.toBase64())});
        const ParsedMessage parsed(message);
        QVERIFY(parsed.html);
        QVERIFY(parsed.html->size() <= html.size() + 2 * message.size());
        // Both kinds of reference must be present: the first ones are replaced, and those beyond
        // the bound keep their cid.
        QVERIFY(parsed.html->contains("data:image/png;base64,"));
        QVERIFY(parsed.html->contains("cid:i>"));
    }

    // A large text body is held once, as its text: besides the message's bytes, reading it
    // takes less than twice their size (a base64 body's text in UTF-16 is about 1.5 times it),
    // where the encoded bytes, the decoded bytes and a text buffer sized for the worst case
    // were once held together.
    void largeTextBodyMemory_data()
    {
        // Large blocks always their own mappings, given back when freed: otherwise the
        // allocator raises that bound after the first large free and later rows would reuse
        // pages already counted.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("payload");
        // One copy is 37 characters, or 46 bytes in UTF-8. 600,000 of them are 27.6 MB and fill
        // about 36 MiB as base64 lines, so growth must stay under 72 MiB.
        QTest::newRow("utf-8") << QByteArray("utf-8") << QString("zażółć gęślą jaźń, lorem ipsum dolor ").repeated(600000).toUtf8();
        QStringEncoder latin2("ISO-8859-2");
        QTest::newRow("iso-8859-2") << QByteArray("iso-8859-2")
                                    << QByteArray(latin2.encode(QString("zażółć gęślą jaźń, lorem ipsum dolor ").repeated(600000)));
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << QByteArray("caf\xe9 cr\xe8me, lorem ipsum dolor ").repeated(700000);
    }
    void largeTextBodyMemory()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, payload);
        QByteArray message = "Content-Type: text/plain; charset=" + charset + "\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        const QByteArray encoded = payload.toBase64();
        for (qsizetype at = 0; at < encoded.size(); at += 76)
            message += encoded.mid(at, 76) + "\r\n";
        payload = QByteArray();
        const qint64 messageMiB = message.size() / (1024 * 1024);
        // Created once the message is complete and just before parsing, so that building the input
        // does not count as growth.
        const testing::PeakMemory memory;
        const ParsedMessage parsed(message);
        QVERIFY2(memory.growthMiB() < 2 * messageMiB,
                 qPrintable(QStringLiteral("%1 MiB for %2 MiB").arg(memory.growthMiB()).arg(messageMiB)));
        // The end of the text is checked too, as a body cut short would also use little memory.
        QVERIFY(parsed.text && parsed.text->endsWith(u"lorem ipsum dolor "));
    }

    void nestedMultiparts()
    {
        // 25 nested multiparts: the one met at depth 24 is not split.
        QByteArray entity = part("Content-Type: text/plain", "deep");
        // The text is wrapped from the inside out, so n0 is innermost and n24, at depth 0,
        // outermost; n0 is the one at depth 24. As split() shows, a delimiter may have text after
        // it, so --n20 would also match boundary n2. Here n20 encloses n2 and never lies inside
        // it, which keeps the levels apart.
        for (int i = 0; i < 25; ++i)
            entity = multipart("multipart/mixed", {entity}, "n" + QByteArray::number(i));
        const ParsedMessage parsed(entity);
        QCOMPARE(parsed.text, std::nullopt);
        QCOMPARE(names(parsed.attachments), QStringList{"attachment|multipart/mixed|shown"});
    }

    void nestedMessages()
    {
        // Enclosed messages nested far beyond the depth bound end as one attachment.
        QByteArray entity = part("Content-Type: text/plain", "deep");
        for (int i = 0; i < 2000; ++i)
            entity = part("Content-Type: message/rfc822", entity);
        const ParsedMessage parsed(entity);
        QCOMPARE(parsed.text, std::nullopt);
        QCOMPARE(names(parsed.attachments), QStringList{"attachment|message/rfc822|shown"});
        // The attachment holds the rest of the nesting unread, down to the innermost text.
        QVERIFY(parsed.attachments[0].data.endsWith("deep"));
    }

    void partCount()
    {
        QList<QByteArray> parts(mimeMaxParts + 500, part("Content-Type: application/x-a", "a"));
        const QByteArray message = multipart("multipart/mixed", parts);
        const ParsedMessage parsed(message);
        QCOMPARE(parsed.attachments.size(), mimeMaxParts);
        // Nothing is lost: the last attachment holds the parts beyond the bound, unread.
        QCOMPARE(parsed.attachments.back().mimeType, QString("multipart/mixed"));
        // All but one of the allowed attachments are single parts, which leaves 500 + 1 = 501
        // parts for the last one.
        QCOMPARE(parsed.attachments.back().data.count("Content-Type: application/x-a"), 501);
    }

    void split_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<QByteArray>>("parts");
        using L = QList<QByteArray>;
        // Only the line break directly before a delimiter belongs to it, so "one" keeps the first
        // of its two CRLFs. Text before the first delimiter and after the closing one is not
        // returned.
        QTest::newRow("crlf before delimiter goes") << QByteArray("pre\r\n--b\r\none\r\n\r\n--b\r\ntwo\r\n--b--\r\nepi")
                                                    << L{"one\r\n", "two"};
        // A delimiter counts only at the start of a line, and LF alone is enough as a line end.
        QTest::newRow("mid-line boundary") << QByteArray("--b\nx --b y\n--b--") << L{"x --b y"};
        // Without a closing delimiter the last part runs to the end of the body and keeps its
        // final line feed, while the part before it loses the one that belongs to the delimiter.
        QTest::newRow("no closing delimiter") << QByteArray("--b\none\n--b\nlast\n") << L{"one", "last\n"};
        QTest::newRow("delimiter with trailing text") << QByteArray("--b  junk\none\n--bx\ntwo") << L{"one", "two"};
        QTest::newRow("no delimiter") << QByteArray("just text") << L{};
        // The delimiter takes just its own line end. The empty line stays with the part, where it
        // marks an empty header block.
        QTest::newRow("at very start") << QByteArray("--b\r\n\r\nbody\r\n--b--") << L{"\r\nbody"};
    }
    void split()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<QByteArray>, parts);
        QList<QByteArray> got;
        // The parts come as views, which do not own their bytes, so body has to outlive them; they
        // are copied here to compare with the expected arrays.
        for (QByteArrayView v : splitMultipart(body, "b"))
            got.append(v.toByteArray());
        QCOMPARE(got, parts);
    }
};

QTEST_APPLESS_MAIN(TestParsedMessage)
#include "tst_ParsedMessage.moc"
