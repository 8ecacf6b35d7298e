/*
 * Pins the exact bytes that JSONWriter appends for strings, ready-made UTF-8, numbers and whole
 * documents. A method ending in _data() fills a table, and the slot of the same name runs once per
 * row. Strings and escaped bytes are also parsed back with QJsonDocument, which catches expected
 * bytes that are not valid JSON; documents are compared with QJsonDocument's own output instead of
 * literals. The tests share no state.
 */
#include "mcp/JSONWriter.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

using namespace solvane;

Q_DECLARE_METATYPE(QJsonValue)

namespace {

// Takes raw UTF-16 code units and checks nothing, so a text can hold NUL or half a surrogate pair.
// A plain char literal would end at the NUL, and UTF-8 has no form for a lone surrogate.
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (const char16_t unit : list)
        text.append(QChar(unit));
    return text;
}

} // namespace

class TestJSONWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << "Hello" << QByteArray(R"("Hello")");
        QTest::newRow("empty") << "" << QByteArray(R"("")");
        QTest::newRow("quote and backslash") << R"(say "hi" \o/)" << QByteArray(R"("say \"hi\" \\o/")");
        QTest::newRow("slash stays bare") << "https://example.test/a/b" << QByteArray(R"("https://example.test/a/b")");
        QTest::newRow("short escapes") << "\b\f\n\r\t" << QByteArray(R"("\b\f\n\r\t")");
        QTest::newRow("other controls") << units({0x00, 0x01, 0x0b, 0x1f}) << QByteArray(R"("\u0000\u0001\u000b\u001f")");
        QTest::newRow("space and DEL are plain") << units({0x20, 0x7f}) << QByteArray("\" \x7f\"");
        QTest::newRow("two-byte") << QString::fromUtf8("Zoë") << QByteArray("\"Zo\xc3\xab\"");
        QTest::newRow("three-byte") << QString::fromUtf8("€ \u2028") << QByteArray("\"\xe2\x82\xac \xe2\x80\xa8\"");
        // U+1F600 is held as the two units D83D DE00; they have to be joined before encoding,
        // giving one group of four bytes.
        QTest::newRow("surrogate pair") << QString::fromUtf8("\xf0\x9f\x98\x80") << QByteArray("\"\xf0\x9f\x98\x80\"");
        QTest::newRow("lone high surrogate") << units({'a', 0xd800, 'b'}) << QByteArray(R"("a\ud800b")");
        QTest::newRow("lone low surrogate") << units({0xdc00}) << QByteArray(R"("\udc00")");
        // No unit follows the high surrogate here, so the search for its partner must stop at the
        // end of the text.
        QTest::newRow("high surrogate at the end") << units({'x', 0xdbff}) << QByteArray(R"("x\udbff")");
    }
    void strings()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        // The buffer starts filled, which shows that appendString() adds to it and leaves earlier
        // bytes alone.
        QByteArray out = "prefix:";
        JSONWriter::appendString(out, text);
        QCOMPARE(out, "prefix:" + written);
        // What a JSON reader makes of it is the text again (an unpaired surrogate included).
        const QJsonDocument back = QJsonDocument::fromJson("[" + written + "]");
        QCOMPARE(back.array().at(0).toString(), text);
    }

    void escapedBytes_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("indented document")
            << QByteArray("{\n    \"a\": \"b/c\"\n}") << QByteArray(R"({\n    \"a\": \"b/c\"\n})");
        QTest::newRow("escapes inside a text") << QByteArray(R"("x\"y\\n")") << QByteArray(R"(\"x\\\"y\\\\n\")");
        QTest::newRow("controls") << QByteArray("\x01\t\x1f", 3) << QByteArray(R"(\u0001\t\u001f)");
        // The explicit length keeps the bytes after the NUL; built from the pointer alone, the
        // array would end at a.
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray(R"(a\u0000b)");
        QTest::newRow("UTF-8 passes") << QByteArray("Zo\xc3\xab \xf0\x9f\x98\x80") << QByteArray("Zo\xc3\xab \xf0\x9f\x98\x80");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void escapedBytes()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(QByteArray, escaped);
        QByteArray out;
        // Unlike appendString(), this adds no surrounding quotes, so the parse below supplies
        // them.
        JSONWriter::appendEscaped(out, utf8);
        QCOMPARE(out, escaped);
        // Carried inside a string, the bytes come back whole.
        const QJsonDocument back = QJsonDocument::fromJson("[\"" + escaped + "\"]");
        QCOMPARE(back.array().at(0).toString().toUtf8(), utf8);
    }

    void numbers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("zero") << QJsonValue(0) << QByteArray("0");
        QTest::newRow("negative zero") << QJsonValue(-0.0) << QByteArray("0");
        QTest::newRow("integer") << QJsonValue(1500) << QByteArray("1500");
        QTest::newRow("negative") << QJsonValue(-32601) << QByteArray("-32601");
        QTest::newRow("integral double") << QJsonValue(7.0) << QByteArray("7");
        QTest::newRow("fraction") << QJsonValue(1.5) << QByteArray("1.5");
        // Just as many digits as are needed to read the same double back.
        QTest::newRow("shortest exact form") << QJsonValue(1.0 / 3) << QByteArray("0.3333333333333333");
        QTest::newRow("tiny") << QJsonValue(1e-7) << QByteArray("1e-07");
        QTest::newRow("huge") << QJsonValue(1e300) << QByteArray("1e+300");
        QTest::newRow("2^53") << QJsonValue(9007199254740992.0) << QByteArray("9007199254740992");
        QTest::newRow("64-bit integer keeps its digits") << QJsonValue(qint64(1) << 60) << QByteArray("1152921504606846976");
        // 2^63 - 1 has no exact double; going through one would give 9223372036854775808, so the
        // value must be written as an integer.
        QTest::newRow("largest 64-bit") << QJsonValue(std::numeric_limits<qint64>::max()) << QByteArray("9223372036854775807");
        // JSON has no form for NaN or the infinities; writing null keeps the document parseable.
        QTest::newRow("NaN") << QJsonValue(qQNaN()) << QByteArray("null");
        QTest::newRow("infinity") << QJsonValue(-qInf()) << QByteArray("null");
    }
    void numbers()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QByteArray, written);
        QByteArray out;
        JSONWriter::appendValue(out, value, JSONWriter::Layout::compact);
        QCOMPARE(out, written);
    }

    // Both layouts give Qt's own bytes, so what the client reads is what it always read.
    void documents_data()
    {
        QTest::addColumn<QJsonValue>("value");
        const QJsonObject message{{"id", "A|INBOX|7|9"}, {"to", QJsonArray{"ann@work.test", QString::fromUtf8("Bjørn")}},
                                  {"subject", "Re: \"Q3\" \\ numbers\n"}, {"unread", true}, {"starred", false},
                                  {"snippet", QJsonValue::Null}, {"link", "https://a.test/x?y=1&z=2"}};
        QTest::newRow("object") << QJsonValue(message);
        QTest::newRow("listing") << QJsonValue(QJsonObject{{"messages", QJsonArray{message, message}}, {"total", 1500}});
        QTest::newRow("empty containers at depth")
            << QJsonValue(QJsonObject{{"a", QJsonArray{}}, {"o", QJsonObject{}},
                                      {"n", QJsonArray{QJsonArray{}, QJsonObject{}, QJsonArray{QJsonArray{1}}}}});
        QTest::newRow("empty object") << QJsonValue(QJsonObject{});
        QTest::newRow("empty array") << QJsonValue(QJsonArray{});
        QTest::newRow("array of scalars") << QJsonValue(QJsonArray{1, -2.5, "x", true, QJsonValue::Null});
    }
    void documents()
    {
        QFETCH(QJsonValue, value);
        // QJsonDocument holds an object or an array, so rows must be containers; a scalar would
        // pass through toArray() and turn into an empty array.
        const QJsonDocument document = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
        // Qt ends its indented form with a line feed and indented() does not, hence the cut before
        // comparing.
        QByteArray qtIndented = document.toJson(QJsonDocument::Indented);
        qtIndented.chop(1); // its final line feed
        QCOMPARE(JSONWriter::indented(value), qtIndented);

        QByteArray compact;
        JSONWriter::appendValue(compact, value, JSONWriter::Layout::compact);
        QCOMPARE(compact, document.toJson(QJsonDocument::Compact));
    }

    // A container written at a depth indents its inner lines one level deeper and closes at
    // that depth, ready to be placed after that many levels of indentation.
    void depth()
    {
        QByteArray out;
        // With four spaces per level, depth 2 puts the member at 12 spaces, the array element at
        // 16 and the closing brace at 8. The opening brace gets none, since its place on the line
        // is the caller's matter.
        JSONWriter::appendValue(out, QJsonObject{{"a", QJsonArray{1}}}, JSONWriter::Layout::indented, 2);
        QCOMPARE(out, QByteArray("{\n"
                                 "            \"a\": [\n"
                                 "                1\n"
                                 "            ]\n"
                                 "        }"));
    }
};

QTEST_APPLESS_MAIN(TestJSONWriter)
#include "tst_JSONWriter.moc"
