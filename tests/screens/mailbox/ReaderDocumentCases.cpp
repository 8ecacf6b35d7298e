// The expected pages and the tables of the reader document test, kept apart from the test
// class because moc cannot read the raw strings they are written in.
#include "ReaderDocumentCases.h"

#include <QTest>

#include <optional>

// QTest keeps each table cell as a metatype value, so the optional has to be declared before
// addColumn and QFETCH can use it. The columns are optional so that an absent part and an empty
// one can be separate rows.
Q_DECLARE_METATYPE(std::optional<QString>)

// The page around a body, written out in full once so that any change to a byte of the
// template or the policy shows here.
const QString blockedPolicy =
    QStringLiteral("default-src 'none'; img-src data:; style-src 'unsafe-inline'; font-src data:; media-src data:");
// Allowing remote content widens images, style sheets and fonts to https: and http:. Media stays
// at data:, and default-src 'none' still covers what has no directive of its own, such as scripts
// and frames.
const QString allowedPolicy = QStringLiteral(
    "default-src 'none'; img-src data: https: http:; style-src 'unsafe-inline' https: http:; "
    "font-src data: https: http:; media-src data:");

// The body is inserted exactly as given, so a caller passes text that is already escaped. The line
// breaks and indentation inside the raw literals are part of the expected page; reformatting them
// changes the comparison.
QString expectedPage(const QString &policy, const QString &body)
{
    // The first literal stops right after content=" and the next one starts with the closing
    // quote, so the policy becomes the attribute's value. Both policies use only single quotes and
    // so cannot end it early.
    return QStringLiteral(R"(<!doctype html><html><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content=")")
        + policy + QStringLiteral(R"(">
<meta name="color-scheme" content="light only">
<style>
html { background: #F6F4EF; }
body { margin: 0; padding: 26px 32px 44px; color: #151513; background: #F6F4EF;
       font: 14.5px/1.6 -apple-system, BlinkMacSystemFont, "Helvetica Neue", sans-serif;
       -webkit-font-smoothing: antialiased; overflow-wrap: anywhere; }
img { max-width: 100%; height: auto; }
table { max-width: 100%; }
a { color: #151513; text-decoration-color: rgba(21,21,19,.35); text-underline-offset: 2px; }
blockquote { margin: 0 0 0 2px; padding-left: 12px; border-left: 2px solid rgba(21,21,19,.14); color: #6E6C66; }
.plain { white-space: pre-wrap; }
::selection { background: rgba(21,21,19,.14); }
</style></head><body>)")
        + body + QStringLiteral("</body></html>");
}

// A null pointer gives an empty optional, while "" gives an optional that holds an empty string.
// The tables need both: opt(nullptr) is a missing part, opt("") a part that is there but blank.
std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// Call this from a QTest data function, because rows go into the table of the test being prepared.
// Columns come first, and every row streams its values in that same order and with the same types.
void addPageRows()
{
        QTest::addColumn<std::optional<QString>>("html");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("expected");

        QTest::newRow("html, images blocked")
            << opt("<p>Hello</p>") << opt("Hello") << false << expectedPage(blockedPolicy, "<p>Hello</p>");
        QTest::newRow("html, images allowed")
            << opt("<p>Hello</p>") << opt(nullptr) << true << expectedPage(allowedPolicy, "<p>Hello</p>");
        // Surrounding whitespace counts only in deciding whether the HTML is blank. Once it is
        // used, the leading space and the trailing space and newline reach the page unchanged.
        QTest::newRow("html kept untrimmed")
            << opt(" <p>Hi</p> \n") << opt("x") << false << expectedPage(blockedPolicy, " <p>Hi</p> \n");
        // Spaces and line ends alone, carriage return included, count as no HTML, so the text part
        // is used and wrapped in the plain div.
        QTest::newRow("blank html falls back to text")
            << opt("  \n \r\n ") << opt("Hi") << false << expectedPage(blockedPolicy, "<div class=\"plain\">Hi</div>");
        // With neither part the result is still a complete page around an empty plain div, and the
        // remote flag still picks the policy.
        QTest::newRow("nothing at all")
            << opt(nullptr) << opt(nullptr) << true << expectedPage(allowedPolicy, "<div class=\"plain\"></div>");
        // Markup characters in the text become entities, while the newline and the two spaces
        // after it stay as they are; the template's pre-wrap rule for .plain is what makes them
        // visible.
        QTest::newRow("empty html, text with markup")
            << opt("") << opt("a < b & c > d\n  two") << false
            << expectedPage(blockedPolicy, "<div class=\"plain\">a &lt; b &amp; c &gt; d\n  two</div>");
    }

// The input is plain text and the expected value is HTML. Outside links, <, > and & turn into
// entities while quotes stay as typed; inside a link's text, quotes are escaped too.
void addLinkifyRows()
{
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain address")
            << "see https://a.example/x ok"
            << R"(see <a href="https://a.example/x">https://a.example/x</a> ok)";
        // Sentence punctuation after an address is moved behind the closing tag. Left inside, the
        // full stop would become part of the target and change the path asked for.
        QTest::newRow("full stop stays outside")
            << "Go to http://a.example/path." << R"(Go to <a href="http://a.example/path">http://a.example/path</a>.)";
        QTest::newRow("comma, bracket, question mark stay outside")
            << "(http://a.example), http://b.example?"
            << R"((<a href="http://a.example">http://a.example</a>), <a href="http://b.example">http://b.example</a>?)";
        // The & is written as &amp; in the href as well as in the visible text; a browser decodes
        // it back, so the link still leads to ?a=1&b=2.
        QTest::newRow("ampersand escaped in target and text")
            << "http://a.example/?a=1&b=2"
            << R"(<a href="http://a.example/?a=1&amp;b=2">http://a.example/?a=1&amp;b=2</a>)";
        // The result fits escaping before link detection: the closing > is already &gt; when the
        // address is matched, so &gt is taken in and the semicolon is left out as trailing
        // punctuation.
        QTest::newRow("angle brackets run into the link up to &gt")
            << "<https://a.example/>"
            << R"(&lt;<a href="https://a.example/&gt">https://a.example/&gt</a>;)";
        QTest::newRow("no scheme, mail address, ftp: not linked")
            << "www.a.example me@a.example ftp://a.example/f"
            << "www.a.example me@a.example ftp://a.example/f";
        QTest::newRow("quoted address keeps the quote outside")
            << R"(say "http://a.example/" and 'http://b.example/')"
            << R"(say "<a href="http://a.example/">http://a.example/</a>" and '<a href="http://b.example/">http://b.example/</a>')";
        // A quote inside an address must not end the href: the text would add a style of its
        // own (an overlay over the whole reader) or an event handler to the link.
        QTest::newRow("injected attributes stay inside one link")
            << R"(http://x.example/"style="position:fixed;top:0;left:0;width:100%;height:100%"onclick='x')"
            << R"(<a href="http://x.example/%22style=%22position:fixed;top:0;left:0;width:100%;height:100%%22onclick=%27x">)"
               R"(http://x.example/&quot;style=&quot;position:fixed;top:0;left:0;width:100%;height:100%&quot;onclick=&#39;x</a>')";
        // The é is two bytes in UTF-8, C3 and A9, which gives %C3%A9 in the href. The reader still
        // sees the address as it was written.
        QTest::newRow("non-ASCII percent-encoded in target only")
            << "https://a.example/café"
            << R"(<a href="https://a.example/caf%C3%A9">https://a.example/café</a>)";
        // A percent sign that already starts an escape must not be encoded again: %20 would turn
        // into %2520 and name another path. The # keeps its meaning as the start of the fragment.
        QTest::newRow("existing escapes kept")
            << "https://a.example/a%20b#top" << R"(<a href="https://a.example/a%20b#top">https://a.example/a%20b#top</a>)";
    }

// The expected values fit a search for fixed pieces of text in the lower-cased HTML, not a parse
// of its tags. That is why a piece quoted in running text counts, while an unquoted src or a lone
// srcset does not. A change to real parsing would have to revisit these rows.
void addRemoteImageRows()
{
        QTest::addColumn<std::optional<QString>>("html");
        QTest::addColumn<bool>("expected");

        QTest::newRow("absent") << opt(nullptr) << false;
        QTest::newRow("empty") << opt("") << false;
        QTest::newRow("double-quoted src") << opt(R"(<img src="https://t.example/p.gif">)") << true;
        QTest::newRow("single-quoted src") << opt("<img src='http://t.example/p.gif'>") << true;
        // Tag, attribute and scheme are all upper case here, so the match has to ignore case in
        // the address as well as in the markup.
        QTest::newRow("upper case") << opt(R"(<IMG SRC="HTTP://T.EXAMPLE/P.GIF">)") << true;
        QTest::newRow("bare url()") << opt("<div style=\"background:url(http://t.example/b)\">") << true;
        QTest::newRow("url with single quote") << opt("<style>p{background:url('https://t.example/b')}</style>") << true;
        QTest::newRow("url with double quote") << opt("<style>p{background:url(\"https://t.example/b\")}</style>") << true;
        QTest::newRow("background attribute") << opt(R"(<td background="http://t.example/b.png">)") << true;
        QTest::newRow("unquoted src") << opt("<img src=http://t.example/p.gif>") << false;
        // A data: address carries the image within the message, so showing it needs no request.
        QTest::newRow("data uri only") << opt(R"(<img src="data:image/png;base64,AAAA">)") << false;
        QTest::newRow("srcset alone") << opt(R"(<img srcset="https://t.example/p.gif 2x">)") << false;
        QTest::newRow("fragment in text") << opt("<p>write src=\"http in your page</p>") << true;
        // Lower-casing, not case folding: the Kelvin sign lower-cases to k, the long s folds to
        // s but is already lower case.
        QTest::newRow("kelvin sign") << std::optional(QString::fromUtf16(u"<td bac\u212Aground=\"http://t.example/b.png\">")) << true;
        QTest::newRow("long s") << std::optional(QString::fromUtf16(u"<img \u017Frc=\"http://t.example/p.gif\">")) << false;
        // A match may end on the very last character, so a search that stops one position early
        // fails here. The next row lacks the final p of http and must not match.
        QTest::newRow("fragment at the very end") << opt("<img src=\"http") << true;
        QTest::newRow("cut short at the end") << opt("<img src=\"htt") << false;
    }
