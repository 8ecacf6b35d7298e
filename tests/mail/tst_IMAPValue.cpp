/*
 * Tests the lowest layer of the IMAP code without a server: splitting a response into a tree of
 * IMAPValue tokens, reading text and numbers from single tokens, and the small helpers that work
 * on lines, response codes, search results and UID lists. The tokenizer table turns each tree into
 * one string with describe(), so a row shows the nesting and the kind of token at once. Malformed
 * input isn't an error here: the tokenizer makes tokens of what it finds, and the readers return
 * an empty optional.
 */
#include "mail/IMAPSyntax.h"
#include "mail/IMAPValue.h"
#include "support/IMAPDescribe.h"

#include <QtTest>

using namespace solvane;
using solvane::testing::describe;

class TestIMAPValue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // In the expected text " | " separates tokens, parentheses enclose a list, double quotes mark
    // a string and atoms stand bare. Quotes inside a string are not escaped, so "a"b" is one
    // token.
    void tokenize_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("tokens");
        // The literal is 9 bytes long, seven for "From: a" and two for the line end, and the
        // closing parenthesis after it ends the list. The section in brackets stays one atom
        // despite its spaces and parentheses.
        QTest::newRow("fetch with header literal")
            << QByteArray("* 1 FETCH (UID 7 BODY[HEADER.FIELDS (DATE FROM)] {9}\r\nFrom: a\r\n)")
            << "* | 1 | FETCH | (UID | 7 | BODY[HEADER.FIELDS (DATE FROM)] | \"From: a\\r\\n\")";
        QTest::newRow("two literals") << QByteArray("* 2 FETCH (A {2}\r\nxy B {3+}\r\nabc)")
                                      << "* | 2 | FETCH | (A | \"xy\" | B | \"abc\")";
        // The four bytes after the line end are "){5}". They are taken by count and never scanned,
        // so neither the parenthesis nor the brace has an effect; the last parenthesis closes the
        // list.
        QTest::newRow("literal holding a brace and parens") << QByteArray("(X {4}\r\n){5})")
                                                            << "(X | \"){5}\")";
        // Ten bytes are announced but three are left, so the count is cut down to what is there.
        QTest::newRow("literal longer than input takes the rest") << QByteArray("{10}\r\nabc") << "\"abc\"";
        // The line end after the count is optional: three bytes are taken at once and "d" starts a
        // new atom.
        QTest::newRow("literal without CRLF") << QByteArray("{3}abc d") << "\"abc\" | d";
        QTest::newRow("brace that is no literal is an atom") << QByteArray("{x} {12") << "{x} | {12";
        QTest::newRow("huge count is an atom") << QByteArray("{99999999999999999999}") << "{99999999999999999999}";
        QTest::newRow("quoted with escapes") << QByteArray("\"a\\\"b\" \"c\\\\d\"") << "\"a\"b\" | \"c\\d\"";
        QTest::newRow("quoted unclosed") << QByteArray("\"abc") << "\"abc\"";
        QTest::newRow("quoted trailing backslash kept") << QByteArray("\"ab\\") << "\"ab\\\"";
        // Only the whole word counts as NIL, so NILS remains an atom.
        QTest::newRow("NIL in any case") << QByteArray("nil Nil NIL NILS") << "NIL | NIL | NIL | NILS";
        QTest::newRow("attributes") << QByteArray("(\\HasNoChildren \\Sent)") << "(\\HasNoChildren | \\Sent)";
        QTest::newRow("empty list") << QByteArray("()") << "()";
        QTest::newRow("unclosed list") << QByteArray("(a (b") << "(a | (b))";
        QTest::newRow("brackets keep spaces and parens")
            << QByteArray("* OK [UIDVALIDITY 42] x") << "* | OK | [UIDVALIDITY 42] | x";
        // Bytes that can't begin a normal token become tokens of their own. This way each step
        // consumes something and the parser can't stall on them.
        QTest::newRow("stray stop bytes") << QByteArray(") a\r\n") << ") | a | \r | \n";
        QTest::newRow("tab is not skipped") << QByteArray("a\tb") << "a\tb";
        // The lone byte E9 isn't valid UTF-8 and becomes U+FFFD, which is EF BF BD in UTF-8.
        QTest::newRow("bad UTF-8 in atom") << QByteArray("caf\xe9") << QString::fromUtf8("caf\xEF\xBF\xBD");
        QTest::newRow("empty input") << QByteArray("   ") << "";
    }
    void tokenize()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, tokens);
        QCOMPARE(describe(IMAPValue::parseAll(response)), tokens);
    }

    void literalKeepsRawBytes()
    {
        // The length is passed explicitly because the data contains a zero byte, where a plain C
        // string would end. The count in the response is taken from header.size(), so the two
        // agree.
        const QByteArray header = QByteArray("Subject: =?utf-8?q?x?=\r\nX: \xff\x00\x01\r\n\r\n", 33);
        const QByteArray response = "* 1 FETCH (BODY[HEADER] {" + QByteArray::number(header.size()) + "}\r\n" + header + ")";
        const auto tokens = IMAPValue::parseAll(response);
        QCOMPARE(tokens.size(), size_t(4));
        // Item 0 of the list is the BODY[HEADER] atom and item 1 the literal. The check uses
        // bytes, not text, since decoding would alter FF.
        QCOMPARE(tokens[3].items.at(1).bytes, header);
    }

    // Deep nesting from a hostile server must neither overflow the stack nor fail.
    void nestingIsBounded()
    {
        const QByteArray deep = QByteArray(200000, '(') + "x" + QByteArray(200000, ')');
        const auto tokens = IMAPValue::parseAll(deep);
        QVERIFY(!tokens.empty());
        int depth = 0;
        const IMAPValue *v = &tokens.front();
        // Follows the first child downwards in a loop, so the test itself needs no recursion. The
        // 200000 opening parentheses must yield exactly maxDepth nested lists.
        while (v->kind == IMAPValue::Kind::list && !v->items.empty()) {
            ++depth;
            v = &v->items.front();
        }
        QCOMPARE(depth, IMAPValue::maxDepth);
    }

    // A parse takes one token and moves the cursor just past it: after "OK" the position is 2, and
    // the two spaces are skipped by the next call. At the end of the input the result is empty,
    // which is how a caller knows to stop.
    void cursorAdvances()
    {
        IMAPValue::Cursor c{QByteArray("OK  [READ-WRITE] done"), 0};
        QCOMPARE(IMAPValue::parse(c)->text, QStringLiteral("OK"));
        QCOMPARE(c.position, qsizetype(2));
        QCOMPARE(IMAPValue::parse(c)->text, QStringLiteral("[READ-WRITE]"));
        QCOMPARE(IMAPValue::parse(c)->text, QStringLiteral("done"));
        QVERIFY(!IMAPValue::parse(c));
    }

    // A string keeps its bytes and is decoded only when asked for, first as UTF-8. NIL and lists
    // have no string value, which is different from an empty string.
    void stringValue()
    {
        QCOMPARE(IMAPValue::string("caf\xc3\xa9").stringValue(), QString::fromUtf8("café"));
        QCOMPARE(IMAPValue::string("caf\xe9").stringValue(), QString::fromUtf8("café"));  // Latin 1 fallback
        QCOMPARE(IMAPValue::none().stringValue(), std::nullopt);
        QCOMPARE(IMAPValue::list({}).stringValue(), std::nullopt);
    }

    // A leading sign is tolerated as long as the result fits into 0 to 4294967295, so "-0" is 0
    // while "-1" is refused.
    void uint32Value_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");  // -1: none
        QTest::newRow("plain") << "4392" << qint64(4392);
        QTest::newRow("plus") << "+7" << qint64(7);
        QTest::newRow("minus zero") << "-0" << qint64(0);
        QTest::newRow("minus one") << "-1" << qint64(-1);
        QTest::newRow("max") << "4294967295" << qint64(4294967295);
        QTest::newRow("overflow") << "4294967296" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("word") << "12a" << qint64(-1);
        QTest::newRow("space") << " 1" << qint64(-1);
    }
    void uint32Value()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        const std::optional<quint32> n = IMAPValue::atom(text).uint32Value();
        QCOMPARE(n.has_value(), value >= 0);
        if (n)
            QCOMPARE(qint64(*n), value);
        // The same characters sent as a string must give the same result as the atom.
        QCOMPARE(IMAPValue::string(text.toUtf8()).uint32Value(), n);
    }

    // Only a count at the very end of the line matters, because that is where a literal's data
    // begins on the next line. In "{3} {4}" the answer is 4.
    void literalLength_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qint64>("count");  // -1: none
        QTest::newRow("plain") << QByteArray("* 1 FETCH (BODY[] {342}") << qint64(342);
        QTest::newRow("non-synchronising") << QByteArray("x {5+}") << qint64(5);
        QTest::newRow("zero") << QByteArray("{0}") << qint64(0);
        QTest::newRow("empty") << QByteArray("x {}") << qint64(-1);
        QTest::newRow("plus only") << QByteArray("x {+}") << qint64(-1);
        QTest::newRow("negative") << QByteArray("x {-1}") << qint64(-1);
        QTest::newRow("space") << QByteArray("x {3 }") << qint64(-1);
        QTest::newRow("not at end") << QByteArray("x {3} y") << qint64(-1);
        // This is the largest value a qint64 can hold. The next row is one higher and must give
        // none instead of wrapping to a negative count.
        QTest::newRow("19 digits fit") << QByteArray("{9223372036854775807}") << qint64(9223372036854775807);
        QTest::newRow("too large") << QByteArray("{9223372036854775808}") << qint64(-1);
        QTest::newRow("20 digits") << QByteArray("{12345678901234567890}") << qint64(-1);
        QTest::newRow("last brace counts") << QByteArray("{3} {4}") << qint64(4);
    }
    void literalLength()
    {
        QFETCH(QByteArray, line);
        QFETCH(qint64, count);
        // The namespace is needed because the test slot of the same name hides the function.
        const std::optional<qint64> n = solvane::literalLength(line);
        // Zero is a valid length, so "none" is mapped to -1 to keep the two apart.
        QCOMPARE(n.value_or(-1), count);
    }

    // The bracketed code is removed only when it is closed. If nothing remains, a general sentence
    // takes its place, so the message shown is not blank.
    void taggedFailureText_data()
    {
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QString>("text");
        QTest::newRow("code dropped") << "[AUTHENTICATIONFAILED] Invalid credentials (Failure)"
                                      << "Invalid credentials (Failure)";
        QTest::newRow("trimmed") << " \tNo such mailbox  " << "No such mailbox";
        QTest::newRow("empty") << "" << "The server refused the request.";
        QTest::newRow("code only") << "[UNAVAILABLE]" << "The server refused the request.";
        QTest::newRow("unclosed code kept") << "[ALERT no end" << "[ALERT no end";
    }
    void taggedFailureText()
    {
        QFETCH(QString, rest);
        QFETCH(QString, text);
        QCOMPARE(solvane::taggedFailureText(rest), text);
    }

    void responseCodeNumber_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("any case") << "UIDNEXT" << "* OK [uidnext 4392] Predicted next UID" << qint64(4392);
        QTest::newRow("no number") << "UIDNEXT" << "* OK [UIDNEXT] x" << qint64(-1);
        QTest::newRow("other code") << "UIDVALIDITY" << "* OK [UIDNEXT 5] x" << qint64(-1);
        // 99999999999 lies above the 32-bit limit of 4294967295, so no number is returned rather
        // than a truncated one.
        QTest::newRow("overflow") << "UIDVALIDITY" << "* OK [UIDVALIDITY 99999999999]" << qint64(-1);
        QTest::newRow("non-ASCII digits") << "UIDVALIDITY" << QString::fromUtf8("* OK [UIDVALIDITY ١٢]") << qint64(-1);
    }
    void responseCodeNumber()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, text);
        QFETCH(qint64, value);
        const std::optional<quint32> n = solvane::responseCodeNumber(keyword, text);
        QCOMPARE(n ? qint64(*n) : -1, value);
    }

    void searchAndSets()
    {
        const std::vector<IMAPResponse> responses = {
            IMAPValue::parseAll("* SEARCH"),
            IMAPValue::parseAll("* SEARCH 2 84 882"),
            IMAPValue::parseAll("* 3 EXISTS"),
            IMAPValue::parseAll("* SEARCH (MODSEQ 9) 5 x"),
        };
        // Numbers from all SEARCH lines are joined in the order received. The EXISTS line adds
        // nothing, and in the last line the list and "x" are passed over while 5 is kept.
        QCOMPARE(parseSearchResponses(responses), (QList<quint32>{2, 84, 882, 5}));
        QCOMPARE(uidSetString({5, 9, 10}), QStringLiteral("5,9,10"));
        QCOMPARE(uidSetString({}), QString());
        // Both the quote and the backslash get a backslash in front, so the server reads them as
        // part of the string.
        QCOMPARE(imapQuoted(QStringLiteral("a\"b\\c")), QStringLiteral("\"a\\\"b\\\\c\""));
    }
};

QTEST_GUILESS_MAIN(TestIMAPValue)
#include "tst_IMAPValue.moc"
