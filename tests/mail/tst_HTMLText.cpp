/*
 * Checks how mail bodies are turned from HTML into plain text and then into the one-line snippet.
 * The entity table tests the decoder alone, and the later tests run it as one pass of htmlToText,
 * whose output bodyText and makeSnippet are compared with. Most cases are small input and output
 * rows. The rest feed bodies of megabytes or tags that never close, to hold the code to linear
 * time and to a bounded amount of extra memory. The test functions share no state, so they can run
 * alone or in any order.
 */
#include "mail/HTMLText.h"
#include "support/PeakMemory.h"

#include <QTest>

using namespace solvane;

using OptText = std::optional<QString>;
// A table column holds its values as QVariant, so the optional string has to be a registered meta
// type before body_data can use it.
Q_DECLARE_METATYPE(OptText)

class TestHTMLText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entities_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("no ampersand") << "plain" << "plain";
        // One pass only: "&amp;" becomes "&", and the "&lt;" this leaves is not read again.
        QTest::newRow("decodes once") << "&amp;lt;" << "&lt;";
        // Hex 1F600 is decimal 128512, so both spellings give the same character, which takes two
        // UTF-16 code units.
        QTest::newRow("astral hex and decimal") << "&#x1F600;&#128512;" << "\U0001F600\U0001F600";
        QTest::newRow("surrogate stays") << "&#xD800;" << "&#xD800;";
        // The last code point is 0x10FFFF, so this is the first number that names no character.
        // Like the lone surrogate above, it stays as written.
        QTest::newRow("out of range stays") << "&#x110000;" << "&#x110000;";
        QTest::newRow("no semicolon") << "&#65 and &amp" << "&#65 and &amp";
        // Names are matched without regard to case.
        QTest::newRow("upper-case name") << "&AMP;&Euro;" << "&\u20AC";
        QTest::newRow("unknown name") << "&bogus; &" << "&bogus; &";
        QTest::newRow("name too long") << "&abcdefghijk;" << "&abcdefghijk;";
        // Leading zeros change nothing: the value is 0x41, the letter A.
        QTest::newRow("ten-letter name found") << "&#x0000041;" << "A";
        QTest::newRow("nbsp is a plain space") << "a&nbsp;b" << "a b";
        QTest::newRow("zero-width removed") << "a&zwnj;b&zwj;c" << "abc";
        QTest::newRow("hex without digits") << "&#x;&#;" << "&#x;&#;";
    }
    void entities()
    {
        QFETCH(QString, input);
        QTEST(decodeHTMLEntities(input), "output");
    }

    void toText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("invisible elements")
            << "<HTML><Head><TITLE>t</TITLE><style>p{}</style></Head><body><SCRIPT>x()</SCRIPT>Hi</body></HTML>"
            << "Hi";
        // Without a closing tag there is no element to drop, so only the tag goes and the "b"
        // after it is kept. Otherwise one stray tag would hide the rest of a mail.
        QTest::newRow("script unclosed is just a tag") << "a<script>b" << "ab";
        // The tag name has to match as a whole, or "header" would be taken for "head" and its
        // content dropped.
        QTest::newRow("header is not head") << "<header>top</header><p>x</p>" << "topx";
        // Line breaks come from br and from the closing tags of blocks, not from the opening ones:
        // "c<p>d</p>" gives "cd" and then a break.
        QTest::newRow("breaks and blocks") << "a<br>b<BR />c<p>d</p><div>e</DIV>f<h2>g</h2>h</h7>" << "a\nb\ncd\ne\nfg\nh";
        QTest::newRow("list") << "<ul><li class=x>one</li><li>two</li></ul>" << "\u2022 one\n\u2022 two";
        QTest::newRow("comments") << "a<!-- <b>hidden</b> -->b" << "ab";
        // Tags are removed before entities are decoded. In the other order the decoded "<b>" would
        // be stripped as markup.
        QTest::newRow("escaped tag survives") << "&lt;b&gt;bold&lt;/b&gt;" << "<b>bold</b>";
        QTest::newRow("empty angle pair kept") << "a <> b" << "a <> b";
        QTest::newRow("unclosed tag kept") << "a < b" << "a < b";
        QTest::newRow("nbsp merges") << "a &nbsp; \t\u00A0b" << "a b";
        // Four line breaks shrink to two, which leaves one empty line, and the spaces and tabs
        // that start a line are dropped.
        QTest::newRow("indentation and empty lines") << "a\n\n\n\n   b\n\t c" << "a\n\nb\nc";
        QTest::newRow("trim") << "\n  <p> x </p>\n " << "x";
        // Every pass rewrites the text it reads: replacements of every length, back to back
        // and at both ends.
        QTest::newRow("replacements back to back")
            << "<br><br/><li><li>&amp;&lt;&#1;&#x1F600;&zwnj;<b></b><!----></p></h1><br >"
            << "\u2022 \u2022 &<\u0001\U0001F600";
        QTest::newRow("references at the end") << "x&amp;&#233;&#x1F44D;" << "x&\u00E9\U0001F44D";
        QTest::newRow("reference cut short") << "a &amp b &#65 c&" << "a &amp b &#65 c&";
        QTest::newRow("only markup") << "<head><title>t</title></head><style>s</style><!-- c --><b></b>" << "";
    }
    void toText()
    {
        QFETCH(QString, html);
        QTEST(htmlToText(html), "text");
    }

    // Markup whose tags never close is read in linear time; a backtracking search would
    // take minutes here.
    void hostileMarkup()
    {
        const QString html = QString("<script<li<!--<br <title").repeated(40000) + u'>';
        // The first "<li" reaches the only ">", at the very end.
        QCOMPARE(htmlToText(html), QString("<script\u2022"));
        // There is no ">" at all, so nothing is a tag and the text stays: 6 × 100,000 characters,
        // less the trailing space that trimming removes.
        QCOMPARE(htmlToText(QString("<p <a ").repeated(100000)).size(), 600000 - 1);
    }

    // The text of a large body is made in one working copy: besides the HTML, the passes hold
    // one more copy of it at most, not one per pass.
    void largeBodyHeldTwiceAtMost()
    {
        const QString html = QString("<p>lorem ipsum dolor sit amet, &amp; consectetur<br>adipiscing elit</p>\n")
                                 .repeated(200000);
        // 72 characters × 200,000 at two bytes each is 27 MiB, so the bound below comes to 33 MiB:
        // room for one copy, not for two.
        const qint64 htmlMiB = html.size() * qint64(sizeof(QChar)) / (1024 * 1024);
        QString text;
        {
            // Made after the HTML, so the growth counts what htmlToText adds and not its input.
            const testing::PeakMemory memory;
            text = htmlToText(html);
            QVERIFY2(memory.growthMiB() <= htmlMiB * 5 / 4,
                     qPrintable(QStringLiteral("%1 MiB for %2 MiB of HTML").arg(memory.growthMiB()).arg(htmlMiB)));
        }
        QCOMPARE(text, QString("lorem ipsum dolor sit amet, & consectetur\nadipiscing elit\n\n").repeated(200000).trimmed());
    }

    // A long HTML body's snippet is read from its beginning, as long as nothing there reaches
    // further: the same snippet as from the body's whole text.
    void snippetOfALongBody_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("snippet");
        const QString words = QString("<p>lorem ipsum dolor sit amet</p>\n").repeated(20000);
        // Nine repeats are 243 characters. The cut at 220 falls inside a word and leaves "lore" at
        // the end, so snippets are not cut at word ends.
        const QString first = QString("lorem ipsum dolor sit amet ").repeated(9).left(220);
        QTest::newRow("paragraphs") << words << first;
        // The closing tag comes only after 60,000 characters of style. A reader that stopped
        // earlier would take the style for an unclosed one and show its rules as text.
        QTest::newRow("a style longer than the first beginning")
            << "<style>" + QString("p{color:red}").repeated(5000) + "</style>" + words << first;
        QTest::newRow("a comment over most of the body")
            << "<p>Hi</p><!--" + words + "--><p>there</p>" << "Hi there";
        QTest::newRow("a style never closed is a tag") << "<style>" + words << first;
        QTest::newRow("a tag open until near the end")
            << "Hi <b " + QString("lorem ipsum ").repeated(5000) + "> end" << "Hi end";
        // Quoting is seen only after decoding: "&gt; old" becomes "> old". All 5,000 such lines
        // are skipped before the first usable text.
        QTest::newRow("quoted lines first") << QString("<p>&gt; old</p>").repeated(5000) + words << first;
    }
    void snippetOfALongBody()
    {
        QFETCH(QString, html);
        QFETCH(QString, snippet);
        QCOMPARE(makeSnippet(html, std::nullopt), snippet);
        // Reading only the beginning is a shortcut, so it must agree with the long way through the
        // whole text.
        QCOMPARE(makeSnippet(html, std::nullopt), makeSnippet(std::nullopt, htmlToText(html)));
    }

    // ...without the body's whole text ever being made beside it.
    void snippetOfALongBodyTakesLittleMemory()
    {
        const QString html = QString("<p>lorem ipsum dolor sit amet, &amp; consectetur<br>adipiscing elit</p>\n")
                                 .repeated(200000);
        const testing::PeakMemory memory;
        const QString snippet = makeSnippet(html, std::nullopt);
        // The body is the same 27 MiB as in the memory test above, so even one copy of it would
        // break this bound.
        QVERIFY2(memory.growthMiB() < 4, qPrintable(QString::number(memory.growthMiB())));
        QVERIFY(snippet.startsWith(u"lorem ipsum dolor sit amet, & consectetur adipiscing elit lorem"));
    }

    void body_data()
    {
        QTest::addColumn<OptText>("html");
        QTest::addColumn<OptText>("text");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("snippet");
        QTest::newRow("blank text uses html") << OptText("<p>Hi</p>") << OptText(" \r\n\t") << "Hi" << "Hi";
        // Plain text wins over HTML as soon as it has one visible character. The body keeps its
        // blank lines while the snippet drops them.
        QTest::newRow("leading blank lines kept") << OptText("<p>Hi</p>") << OptText("\n\nYo") << "\n\nYo" << "Yo";
        QTest::newRow("nothing") << OptText() << OptText() << "" << "";
        // Lines starting with ">" are dropped even when indented, and line breaks, the U+2028
        // separator and double spaces all become one space.
        QTest::newRow("quoted lines dropped") << OptText() << OptText("Thanks!\r\n> old\r\n  >> older\n\tsee  you\u2028bye")
                                              << "Thanks!\r\n> old\r\n  >> older\n\tsee  you\u2028bye"
                                              << "Thanks! see you bye";
    }
    void body()
    {
        QFETCH(OptText, html);
        QFETCH(OptText, text);
        QTEST(bodyText(html, text), "body");
        QTEST(makeSnippet(html, text), "snippet");
    }

    void snippetCut()
    {
        // Eleven characters a word, so the cut at 220 comes right after the twentieth space. That
        // space is kept: nothing is trimmed after the cut.
        const QString words = QString("abcdefghij ").repeated(30);
        QCOMPARE(makeSnippet(std::nullopt, words), words.left(220));
        // Characters, not code units: an accent carried by a combining mark stays with its letter.
        const QString accented = QString("e\u0301").repeated(300);
        QCOMPARE(makeSnippet(std::nullopt, accented), accented.left(440));
        // A thumb and its skin tone are one character of four code units, hence 220 × 4.
        const QString emoji = QString("\U0001F44D\U0001F3FD").repeated(250);
        QCOMPARE(makeSnippet(std::nullopt, emoji), emoji.left(220 * 4));
        // Exactly at the limit nothing is cut, and no ellipsis is added.
        QCOMPARE(makeSnippet(std::nullopt, QString("x").repeated(220)), QString("x").repeated(220));
    }
};

QTEST_APPLESS_MAIN(TestHTMLText)
#include "tst_HTMLText.moc"
